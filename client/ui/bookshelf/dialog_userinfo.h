#ifndef DIALOG_USERINFO_H
#define DIALOG_USERINFO_H

#include <QDialog>
#include <QString>

class CBaseTitleBar;
class COrvaneHttp;
class CRzHeadLabel;
class ImageClipDlg;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The signed-in author's nickname, gender and head image. The bookshelf
// makes it on the first click on its head image and runs it again on later
// clicks; every opening shows the author record as it stands. A cropped head
// image is uploaded on confirm and its address goes to the service with the
// profile; a refused upload stays pending for the next confirm.
class Dialog_UserInfo : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_UserInfo(QWidget *parent = nullptr);
    ~Dialog_UserInfo() override;

    // Fills the form from the author record.
    void initData();
    // Shows a head image; a picture that cannot be read falls back to the
    // downloaded one, then to the default icon.
    void loadHeadImg(const QString &path);
    // The crop of a chosen picture, as after the head label's file choice.
    void usePicture(const QString &path);
    QString shownHeadImage() const { return m_shown; }
    // The picture whose upload has not succeeded yet; empty when none.
    QString pendingUpload() const { return m_pendingUpload; }
    // "M", "F" or "O"; anything else a record may hold counts as "O".
    static QString genderValue(const QString &stored);

private:
    void buildForm();
    QWidget *buildRows(QWidget *parent);
    void wire();
    void onPathChosen(const QString &path);
    void confirm();
    QString checkedGender() const;
    void sendProfile(const QString &name, const QString &gender);
    void onUploadResult(bool result, int type, const QString &url, int ticket);

    COrvaneHttp *m_http = nullptr;
    ImageClipDlg *m_clip = nullptr;
    QString m_shown;
    QString m_picked;
    QString m_pendingUpload;
    int m_uploadTicket = 0;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    CRzHeadLabel *m_head = nullptr;
    QLabel *m_id = nullptr;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_male = nullptr;
    QRadioButton *m_female = nullptr;
    QButtonGroup *m_group = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
