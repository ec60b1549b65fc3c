#ifndef DIALOG_UPDATEONLINE_H
#define DIALOG_UPDATEONLINE_H

#include <QDialog>
#include <QString>
#include <QUrl>

#include "platform/cpackageverifier.h"

class CJobManager;
class CUiManager;
class QFile;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextBrowser;
struct TS_UpdateOnline;

// Offers a new version of the program, downloads its package with progress,
// runs it only when its signature holds, and ends the program so that the
// package can replace it. Every failure is said in the dialog, which can
// then be closed as a decline.
class Dialog_UpdateOnline : public QDialog
{
    Q_OBJECT
public:
    Dialog_UpdateOnline(const TS_UpdateOnline *info, QWidget *parent = nullptr);
    ~Dialog_UpdateOnline() override;

    // The file name an address's package is stored under: the last segment
    // of its path, percent-decoded; empty when it could leave the update
    // folder or name nothing.
    static QString packageNameOf(const QUrl &url);
    // The address of the package's detached signature: ".sig" after its path.
    static QUrl signatureUrlOf(const QUrl &url);
    // "%1Mb/%2Mb" in decimal megabytes with one digit after the point.
    static QString progressText(qint64 bytesRead, qint64 totalBytes);

    void update();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_updateonline_btnOk_clicked();
    void on_updateonline_btnMust_clicked();
    void on_updateonline_btnCancel_clicked();
    void on_btnClose_clicked();
    void httpReadyRead();
    void httpFinished();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);

private:
    void buildForm();
    QPushButton *addButton(const char *name, const QString &text);
    void showOffer();
    void showDownload();
    void decline();
    void startUpdate();
    QNetworkReply *get(const QUrl &url);
    void signatureFinished(QNetworkReply *reply);
    void verified(CPackageVerifier::Result result);
    bool openPackage();
    void fail(const QString &reason);
    void removeFiles();
    bool isForced() const;

    const TS_UpdateOnline *m_info = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    QString m_packageName;
    QString m_packagePath;
    QString m_signaturePath;
    CUiManager *m_ui = nullptr;
    CJobManager *m_jobs = nullptr;
    CPackageVerifier *m_verifier = nullptr;

    QWidget *m_background = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_newVersion = nullptr;
    QLabel *m_downloading = nullptr;
    QLabel *m_version = nullptr;
    QTextBrowser *m_log = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressLabel = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_must = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
