#ifndef DIALOG_BOOKINFO_H
#define DIALOG_BOOKINFO_H

#include <QDialog>

class CBaseTitleBar;
class COrvaneHttp;
class CPublicManager;
class CQssManager;
class CTextEdit;
class ImageClipDlg;
class QAbstractItemModel;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct T_Book;
struct TS_Books_CateList;

// Edits one book of the shelf: its name, channel, two-level category, cover
// (a system cover or a cropped picture of the author's own) and
// introduction. It saves by itself: Accepted means the job manager took
// the edit; the caller then moves the book to the front of the shelf.
class Dialog_BookInfo : public QDialog
{
    Q_OBJECT
public:
    // The state of a custom cover's upload.
    enum class Upload { None, Running, Failed, Done };

    explicit Dialog_BookInfo(QWidget *parent = nullptr);
    ~Dialog_BookInfo() override;

    // The system covers' paths; null is ignored.
    void setCoverModel(QAbstractItemModel *model);
    // Shows the information page filled from the book, which the save step
    // compares with; a null book only shows the page.
    void loadBookInfo(T_Book *book);
    // Crops the picture at path and starts its upload.
    void useCustomPicture(const QString &path);
    Upload uploadState() const { return m_upload; }
    QString coverValue() const { return m_coverValue; }
    QString localCover() const { return m_localCover; }

private:
    void buildForm();
    QWidget *buildInfoPage();
    QLayout *buildFields(QWidget *page);
    QLayout *buildCoverColumn(QWidget *page);
    QWidget *buildCoverPage();
    QComboBox *categoryBox(const char *name, QWidget *parent);
    void initConnects();
    void loadCategories(int channel);
    void selectCategory(int channel, int cateFid, int cateId);
    void showCover(const QString &path);
    void showPicture(const QPixmap &picture);
    QPixmap defaultCover() const;
    void showInfoPage();
    void takeSystemCover();
    void chooseCustomCover();
    void onCropped(const QString &clipPath);
    void onUploadResult(bool result, int type, const QString &url, int ticket);
    void updateConfirm();
    void showError(const QString &text);
    void onConfirm();
    bool differs(int channel, int cateId, bool categoryShown) const;

    COrvaneHttp *m_http = nullptr;
    ImageClipDlg *m_clip = nullptr;
    CPublicManager *m_store = nullptr;
    CQssManager *m_qss = nullptr;
    bool m_ready = false;
    int m_localBookId = -1;
    QString m_localCover;
    QString m_coverValue;
    T_Book *m_book = nullptr;
    double m_scale = 1.0;
    Upload m_upload = Upload::None;
    int m_coverTicket = 0;
    // The local cover shown before the running upload's picture.
    QString m_coverBeforeUpload;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_man = nullptr;
    QRadioButton *m_women = nullptr;
    QButtonGroup *m_channels = nullptr;
    QStackedWidget *m_channelPages = nullptr;
    QComboBox *m_primaryMan = nullptr;
    QComboBox *m_subMan = nullptr;
    QComboBox *m_primaryWomen = nullptr;
    QComboBox *m_subWomen = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_shade = nullptr;
    QPushButton *m_systemCover = nullptr;
    QPushButton *m_customCover = nullptr;
    CTextEdit *m_intro = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QListView *m_covers = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_coverCancel = nullptr;
};

#endif
