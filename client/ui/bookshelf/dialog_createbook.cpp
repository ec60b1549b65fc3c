/*
 * Gathers a book name and a cover choice, and lets "Save" through only when both are usable. The
 * stack shows either the system covers or the custom picture, and coverPath and coverUrl answer
 * for the page in front. A custom picture goes from the file chooser through the crop to
 * onCropped, which starts the upload and keeps a local copy; onUploadResult later settles the
 * state. Each change of name, page or upload state ends in updateConfirm. The chooser and the crop
 * runner are static and shared by all callers in the process.
 */
#include "ui/bookshelf/dialog_createbook.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "remote/corvanehttp.h"
#include "ui/bookshelf/csystemcoverdelegate.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwholecharactersvalidator.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/imageclipdlg.h"
#include "ui/common/ncframelesshelper.h"

namespace {
// Sent along with the upload and compared again in onUploadResult, since uploadFileResult also
// reports uploads of other types.
constexpr int kCoverUpload = 1;
constexpr int kClipCover = 2;
constexpr int kNameLength = 15;

QString chooseWithDialog(QWidget *)
{
    return QFileDialog::getOpenFileName(nullptr, QObject::tr("Please select the cover image"), QStringLiteral("."),
                                        QStringLiteral("*.png *.jpg *.jpeg"));
}

// exec() blocks until the crop dialog closes, so the picture must be set before it, and the saved
// path is read only after an acceptance.
QString cropWithDialog(ImageClipDlg *clip, const QString &path)
{
    clip->setImage(path);
    if (clip->exec() != QDialog::Accepted)
        return QString();
    return clip->savedPath();
}

// Returns a reference to a function-local static, so setFileChooser can replace the chooser by
// assigning to the result. Until then it holds the real file dialog.
Dialog_CreateBook::FileChooser &fileChooser()
{
    static Dialog_CreateBook::FileChooser chooser = chooseWithDialog;
    return chooser;
}

Dialog_CreateBook::CropRunner &cropRunner()
{
    static Dialog_CreateBook::CropRunner runner = cropWithDialog;
    return runner;
}

QPushButton *pointingButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
}

Dialog_CreateBook::Dialog_CreateBook(QWidget *parent)
    : QDialog(parent)
    , m_http(COrvaneHttp::instance())
{
    buildForm();
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    setAttribute(Qt::WA_TranslucentBackground);
    CWindowFrame::attach(m_background, 15);
    m_name->setPlaceholderText(tr("Please enter book name"));
    m_name->setMaxLength(kNameLength);
    m_name->setValidator(new CWholeCharactersValidator(m_name));
    m_confirm->setEnabled(false);
    m_name->setFocus();
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("Create Book"));
    // setChecked does not emit the group's buttonClicked, so the button and the page are set
    // separately here and must agree.
    m_sysCover->setChecked(true);
    m_stack->setCurrentIndex(0);
    // Connected last, so the setup above does not run the slots. "Save" therefore starts disabled
    // by the explicit call, which fits the empty name.
    wire();
}

Dialog_CreateBook::~Dialog_CreateBook() = default;

void Dialog_CreateBook::setFileChooser(const FileChooser &chooser)
{
    // An empty function restores the default. The stored chooser is thus never empty, and calling
    // it in chooseCoverFile cannot throw bad_function_call.
    fileChooser() = chooser ? chooser : FileChooser(chooseWithDialog);
}

void Dialog_CreateBook::setCropRunner(const CropRunner &runner)
{
    cropRunner() = runner ? runner : CropRunner(cropWithDialog);
}

QString Dialog_CreateBook::chooseCoverFile(QWidget *parent)
{
    return fileChooser()(parent);
}

QString Dialog_CreateBook::cropCover(ImageClipDlg *clip, const QString &path)
{
    return cropRunner()(clip, path);
}

QString Dialog_CreateBook::keepCoverCopy(const QString &clipPath)
{
    const QString folder = appDataPath() + kBookImageDir;
    // The folder has to exist before the copy, because QFile::copy does not create directories.
    makePath(folder);
    const QString copy = folder + QFileInfo(clipPath).fileName();
    QFile::copy(clipPath, copy);
    return copy;
}

void Dialog_CreateBook::buildForm()
{
    setObjectName(QStringLiteral("Dialog_CreateBook"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(770, 576);
    CFramedForm form(this, QString());
    m_background = form.background();
    auto *backgroundLayout = form.column();
    m_titleBar = form.addTitleBar(31);

    auto *content = new QWidget(m_background);
    content->setObjectName(QStringLiteral("widgetContent"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(10);
    contentLayout->setContentsMargins(0, 50, 0, 30);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    nameRow->addStretch();
    auto *nameLabel = new QLabel(tr("Book Name"), content);
    nameLabel->setObjectName(QStringLiteral("labelBookName"));
    nameRow->addWidget(nameLabel);
    m_name = new QLineEdit(content);
    m_name->setObjectName(QStringLiteral("lineEdit"));
    m_name->setFixedSize(298, 28);
    nameRow->addWidget(m_name);
    nameRow->addStretch();
    contentLayout->addLayout(nameRow);
    contentLayout->addWidget(buildCoverButtons());
    m_stack = new QStackedWidget(content);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // Page 0 is the system covers and page 1 the custom picture; onSystemPage and the click
    // handler rely on this order.
    m_stack->addWidget(buildSystemPage());
    m_stack->addWidget(buildCustomPage());
    contentLayout->addWidget(m_stack, 1);
    contentLayout->addWidget(buildButtons());
    backgroundLayout->addWidget(content, 1);
    // Comes after the whole content, both stack pages included, has been placed under the
    // background.
    DPIAdapter::instance()->scaleWidget(m_background);
}

QWidget *Dialog_CreateBook::buildCoverButtons()
{
    // Created without a parent; buildForm's layout adopts it when the row is added. The other
    // build functions that return a page or row here work the same way.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(40);
    layout->setContentsMargins(0, 30, 0, 0);
    m_sysCover = pointingButton(QStringLiteral("btnSysCover"), tr("系统封面"), row);
    m_customCover = pointingButton(QStringLiteral("btnCustomCover"), tr("自定义封面"), row);
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    layout->addStretch();
    for (QPushButton *button : {m_sysCover, m_customCover}) {
        button->setFixedSize(70, 20);
        button->setCheckable(true);
        layout->addWidget(button);
    }
    layout->addStretch();
    m_group->addButton(m_sysCover, 0);
    m_group->addButton(m_customCover, 1);
    // Exclusive, so a click on one cover button releases the other and exactly one stays checked.
    m_group->setExclusive(true);
    return row;
}

QWidget *Dialog_CreateBook::buildSystemPage()
{
    const double scale = DPIAdapter::instance()->scale();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *layout = new QHBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(60, 0, 60, 0);
    m_covers = new QListView(page);
    m_covers->setObjectName(QStringLiteral("listView"));
    m_covers->setViewMode(QListView::IconMode);
    m_covers->setFlow(QListView::LeftToRight);
    m_covers->setWrapping(true);
    m_covers->setMovement(QListView::Static);
    m_covers->setWordWrap(true);
    m_covers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_covers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_covers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_covers->setMouseTracking(true);
    // The spacing and the delegate's sizes are plain numbers, not widget sizes, so the scale is
    // applied by hand. At a scale of 1.5 the spacing is 42, a cover 180 by 270 and the selection
    // icon 30 by 30; int() drops fractions, so at 1.3 the spacing of 36.4 becomes 36.
    m_covers->setSpacing(int(28 * scale));
    auto *delegate = new CSystemCoverDelegate(m_covers);
    delegate->setCoverSize(int(120 * scale), int(180 * scale));
    delegate->setSelectedIconSize(int(20 * scale), int(20 * scale));
    m_covers->setItemDelegate(delegate);
    layout->addWidget(m_covers);
    return page;
}

QWidget *Dialog_CreateBook::buildCustomPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page_2"));
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 30, 0, 0);
    m_picture = new QLabel(page);
    m_picture->setObjectName(QStringLiteral("labelPixmap"));
    m_picture->setFixedSize(120, 160);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    m_select = pointingButton(QStringLiteral("btnSelect"), tr("上传图片"), page);
    layout->addWidget(m_select, 0, Qt::AlignHCenter);
    m_uploadError = new QLabel(tr("The cover could not be uploaded. Crop the picture again or choose a system cover."),
                               page);
    m_uploadError->setObjectName(QStringLiteral("labelUploadError"));
    m_uploadError->setAlignment(Qt::AlignCenter);
    // Hidden until updateConfirm sees a failed upload. It lives on the custom page, so it is not
    // seen while the system covers are shown.
    m_uploadError->hide();
    layout->addWidget(m_uploadError, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

QWidget *Dialog_CreateBook::buildButtons()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(12);
    layout->setContentsMargins(0, 0, 30, 0);
    layout->addStretch();
    m_confirm = pointingButton(QStringLiteral("btnConfirm"), tr("Save"), row);
    m_cancel = pointingButton(QStringLiteral("btnCancel"), tr("Cancel"), row);
    for (QPushButton *button : {m_confirm, m_cancel}) {
        button->setFixedSize(92, 30);
        layout->addWidget(button);
    }
    return row;
}

void Dialog_CreateBook::wire()
{
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_name, &QLineEdit::textChanged, this, &Dialog_CreateBook::updateConfirm);
    connect(m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) {
                m_stack->setCurrentIndex(button == m_sysCover ? 0 : 1);
                // The page decides whether the upload matters: after a failed upload, a click on
                // the system covers enables "Save" again if a name is present, and going back
                // disables it.
                updateConfirm();
            });
    connect(m_select, &QPushButton::clicked, this, &Dialog_CreateBook::chooseCustomCover);
    connect(m_http, &COrvaneHttp::uploadFileResult, this, &Dialog_CreateBook::onUploadResult);
}

bool Dialog_CreateBook::onSystemPage() const
{
    return m_stack->currentIndex() == 0;
}

// A custom cover still on its way, or refused by the service, would make a
// book whose cover exists on this computer only: "Save" waits for it.
void Dialog_CreateBook::updateConfirm()
{
    // None does not block: a book can be saved from the custom page before a picture was cropped,
    // and coverPath and coverUrl are then empty.
    const bool coverReady = onSystemPage() || (m_upload != Upload::Running && m_upload != Upload::Failed);
    m_confirm->setEnabled(!m_name->text().isEmpty() && coverReady);
    m_uploadError->setVisible(m_upload == Upload::Failed);
}

void Dialog_CreateBook::setCoverModel(QAbstractItemModel *model)
{
    // A Qt view does not own its model, so the caller keeps it alive. The order of its rows
    // matters, because coverUrl derives a number from the row.
    if (model)
        m_covers->setModel(model);
}

void Dialog_CreateBook::setTitle(const QString &text)
{
    m_titleBar->setTitle(text);
}

QString Dialog_CreateBook::bookName() const
{
    return m_name->text();
}

QString Dialog_CreateBook::coverPath() const
{
    if (!onSystemPage())
        return m_localCover;
    // Without a model or a selected cover the index is invalid and the result is empty.
    const QModelIndex current = m_covers->currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}

QString Dialog_CreateBook::coverUrl() const
{
    if (!onSystemPage())
        return m_uploadedUrl;
    const QModelIndex current = m_covers->currentIndex();
    // A system cover is named by its row counted from 1, not by an address: the first cover gives
    // "1", the one in row 4 gives "5".
    return current.isValid() ? QString::number(current.row() + 1) : QString();
}

void Dialog_CreateBook::chooseCustomCover()
{
    const QString path = chooseCoverFile(this);
    if (path.isEmpty())
        return;
    // The delay lets control return to the event loop before the modal crop dialog opens. With
    // this as the context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(100, this, [this, path] { useCustomPicture(path); });
}

void Dialog_CreateBook::useCustomPicture(const QString &path)
{
    // Created on the first use and reused for later pictures; as a child of this dialog it is
    // deleted with it.
    if (!m_clip)
        m_clip = new ImageClipDlg(this, kClipCover);
    const QString clipped = cropCover(m_clip, path);
    if (!clipped.isEmpty())
        onCropped(clipped);
}

void Dialog_CreateBook::onCropped(const QString &clipPath)
{
    m_picture->setPixmap(
        QPixmap(clipPath).scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_picture->setStyleSheet(QStringLiteral("border: none;image:url(%1);").arg(clipPath));
    // The state changes before the upload starts, so "Save" is disabled on the custom page from
    // this moment until the answer arrives.
    m_upload = Upload::Running;
    updateConfirm();
    // A new crop overwrites the ticket, which retires the earlier upload. If the first crop got
    // ticket 7 and the second 8, an answer carrying 7 is ignored.
    m_coverTicket = m_http->uploadFile(clipPath, kCoverUpload);
    // The cropped file itself is uploaded, while coverPath returns this copy.
    m_localCover = keepCoverCopy(clipPath);
}

// Only the answer to the last crop counts: an earlier crop's answer may
// arrive after it.
void Dialog_CreateBook::onUploadResult(bool result, int type, const QString &url, int ticket)
{
    if (type != kCoverUpload || ticket != m_coverTicket)
        return;
    qDebug() << "upload_book_cover" << url;
    // A failure leaves the address of an earlier successful crop in place, but the Failed state
    // keeps "Save" disabled on the custom page, where that address would be read.
    if (result)
        m_uploadedUrl = url;
    else
        qDebug() << "upload_book_cover error";
    m_upload = result ? Upload::Done : Upload::Failed;
    updateConfirm();
}
