#ifndef DIALOG_CREATEBOOK_H
#define DIALOG_CREATEBOOK_H

#include <QDialog>
#include <functional>

class CBaseTitleBar;
class COrvaneHttp;
class ImageClipDlg;
class QAbstractItemModel;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

// Names a new book and chooses its cover: a system cover, or a picture of
// the author's own, cropped, kept in the per-user "/data/bookImg/" and
// uploaded. It creates nothing itself: the caller reads the accessors after
// an accepted exec().
class Dialog_CreateBook : public QDialog
{
    Q_OBJECT
public:
    // Asks for a picture file; empty for a cancelled choice.
    using FileChooser = std::function<QString(QWidget *parent)>;
    // Crops the picture at path with the dialog's crop dialog; the cropped
    // file's path, or empty when the crop was rejected.
    using CropRunner = std::function<QString(ImageClipDlg *clip, const QString &path)>;
    // The state of the custom cover's upload.
    enum class Upload { None, Running, Failed, Done };

    explicit Dialog_CreateBook(QWidget *parent = nullptr);
    ~Dialog_CreateBook() override;

    void setCoverModel(QAbstractItemModel *model);
    void setTitle(const QString &text);
    QString bookName() const;
    QString coverPath() const;
    QString coverUrl() const;

    static void setFileChooser(const FileChooser &chooser);
    static void setCropRunner(const CropRunner &runner);
    // The picture choice and the crop through those seams, for every book
    // dialog that offers a cover of the author's own.
    static QString chooseCoverFile(QWidget *parent);
    static QString cropCover(ImageClipDlg *clip, const QString &path);
    // Keeps a copy of a cropped picture in the per-user "/data/bookImg/"
    // under its own name; the copy's path.
    static QString keepCoverCopy(const QString &clipPath);
    // Runs the crop of a chosen picture and starts its upload.
    void useCustomPicture(const QString &path);
    Upload uploadState() const { return m_upload; }

private:
    void buildForm();
    QWidget *buildCoverButtons();
    QWidget *buildSystemPage();
    QWidget *buildCustomPage();
    QWidget *buildButtons();
    void wire();
    void chooseCustomCover();
    void onCropped(const QString &clipPath);
    void onUploadResult(bool result, int type, const QString &url, int ticket);
    void updateConfirm();
    bool onSystemPage() const;

    COrvaneHttp *m_http = nullptr;
    ImageClipDlg *m_clip = nullptr;
    QString m_localCover;
    QString m_uploadedUrl;
    Upload m_upload = Upload::None;
    // The ticket of the last crop's upload; 0 before the first.
    int m_coverTicket = 0;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_sysCover = nullptr;
    QPushButton *m_customCover = nullptr;
    QButtonGroup *m_group = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_covers = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_uploadError = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
