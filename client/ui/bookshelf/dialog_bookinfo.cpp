/*
 * Edits one existing book on two pages: the first holds name, category, introduction and cover,
 * the second a list of system covers. loadBookInfo copies a book into widgets and members, the
 * user changes them, and onConfirm compares the result with the book and hands a request to the
 * job manager. A cover upload may run in between: its answer arrives by signal, and the confirm
 * button stays disabled until then. m_ready keeps the category handlers quiet while the dialog
 * fills its own fields. The book is kept by pointer and must outlive its use here.
 */
#include "ui/bookshelf/dialog_bookinfo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "remote/apirecords_books.h"
#include "remote/corvanehttp.h"
#include "ui/bookshelf/csystemcoverdelegate.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/ctextedit.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/imageclipdlg.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr int kClipCover = 2;
constexpr int kNameLength = 15;
// The normal limit; loadBookInfo raises it for a book whose introduction is already longer.
constexpr int kIntroLength = 500;
// These two values are stored in books and requests. The radio button ids and page indexes are
// separate and start at 0, so the women's channel is 2 here but page 1.
constexpr int kChannelMan = 1;
constexpr int kChannelWomen = 2;
constexpr int kPickDelayMs = 100;
const QSize kPicture(120, 160);

QPushButton *pointingButton(const char *name, const QString &text, QWidget *parent, const QSize &size = QSize())
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    // An auto-default button in a dialog answers Enter, so Enter in the name field could otherwise
    // press one of these.
    button->setAutoDefault(false);
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}

QLabel *label(const char *name, const QString &text, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    shown->setObjectName(QLatin1String(name));
    return shown;
}

// The current item's category id; 0 for a box without one.
int currentId(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}
}

Dialog_BookInfo::Dialog_BookInfo(QWidget *parent)
    : QDialog(parent)
    , m_http(COrvaneHttp::instance())
    , m_store(CPublicManager::instance())
    , m_qss(CQssManager::instance())
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, 15);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    // Both take the object names of the info page's buttons, so that one style rule by name fits
    // both pages.
    m_save->setObjectName(QStringLiteral("btnConfirm"));
    m_coverCancel->setObjectName(QStringLiteral("btnCancel"));
    m_name->setPlaceholderText(tr("Please enter book name"));
    m_name->setMaxLength(kNameLength);
    m_channels->addButton(m_man, 0);
    m_channels->addButton(m_women, 1);
    m_intro->showCount = true;
    m_intro->setMaxLength(kIntroLength);
    m_intro->setPlaceholderText(tr("Please enter the introduction, 20-500 words"));
    for (QWidget *polished : {static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_coverCancel),
                              static_cast<QWidget *>(m_intro)}) {
        // A style sheet is not matched again when an object name changes afterwards; the unpolish
        // and polish pair forces it.
        polished->style()->unpolish(polished);
        polished->style()->polish(polished);
    }
    // setChecked does not emit buttonClicked, the signal that turns the page, so the page has to
    // be set by hand here and in loadBookInfo.
    m_man->setChecked(true);
    m_channelPages->setCurrentIndex(0);
    m_shade->setVisible(m_qss->currentStyle() & STYLE_DARK);
    m_name->setContextMenuPolicy(Qt::NoContextMenu);
    m_intro->setContextMenuPolicy(Qt::NoContextMenu);
    m_scale = DPIAdapter::instance()->scale();
    DPIAdapter::instance()->scaleWidget(m_background);
    m_titleBar->setTitle(tr("BookInfo"));
    initConnects();
    loadCategories(kChannelMan);
    loadCategories(kChannelWomen);

    // The view does not own its delegate; the parent given here deletes it together with the list.
    auto *delegate = new CSystemCoverDelegate(m_covers);
    // A delegate is no widget, so its sizes are multiplied by hand: at scale 1.5 a cover is 180 x
    // 240 and the icon 45 x 45.
    delegate->setCoverSize(int(120 * m_scale), int(160 * m_scale));
    delegate->setSelectedIconSize(int(30 * m_scale), int(30 * m_scale));
    m_covers->setItemDelegate(delegate);
    m_covers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_covers->setSpacing(int(10 * m_scale));
    m_covers->setMouseTracking(true);
    // From here on a change of a primary box refills its child box; during the fills above
    // loadCategories chose the children itself.
    m_ready = true;
}

Dialog_BookInfo::~Dialog_BookInfo() = default;

void Dialog_BookInfo::buildForm()
{
    setObjectName(QStringLiteral("Dialog_BookInfo"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(542, 560);
    CFramedForm form(this, QStringLiteral("Dialog_BookInfo_Bg"));
    m_background = form.background();
    m_titleBar = form.addTitleBar(45);
    m_pages = form.addPages();
    // The order sets the indexes used elsewhere: 0 is the info page, 1 the cover page.
    m_pages->addWidget(buildInfoPage());
    m_pages->addWidget(buildCoverPage());
}

QWidget *Dialog_BookInfo::buildInfoPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageInfo"));
    auto *column = new QVBoxLayout(page);
    column->setObjectName(QStringLiteral("verticalLayout_7"));
    column->setContentsMargins(30, 13, 20, 24);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_7"));
    top->addLayout(buildFields(page));
    top->addStretch();
    top->addLayout(buildCoverColumn(page));
    column->addLayout(top);

    auto *introColumn = new QVBoxLayout;
    introColumn->setObjectName(QStringLiteral("verticalLayout_6"));
    introColumn->setSpacing(10);
    introColumn->setContentsMargins(0, 16, 0, 0);
    introColumn->addWidget(label("label_3", QStringLiteral("作品简介"), page));
    m_intro = new CTextEdit(page);
    m_intro->setObjectName(QStringLiteral("textEdit"));
    introColumn->addWidget(m_intro);
    column->addLayout(introColumn, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(20);
    buttons->setContentsMargins(0, 22, 0, 0);
    // Takes no room until showError fills it; onCropped hides it again when a new cover comes in.
    m_error = label("labelError", QString(), page);
    m_error->setWordWrap(true);
    m_error->hide();
    buttons->addWidget(m_error, 1);
    buttons->addStretch();
    m_confirm = pointingButton("btnConfirm", QStringLiteral("确定"), page, QSize(92, 30));
    m_cancel = pointingButton("btnCancel", QStringLiteral("取消"), page, QSize(92, 30));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    return page;
}

QLayout *Dialog_BookInfo::buildFields(QWidget *page)
{
    auto *fields = new QVBoxLayout;
    fields->setObjectName(QStringLiteral("verticalLayout_3"));
    fields->setSpacing(10);
    fields->addWidget(label("label", QStringLiteral("创作名称"), page));
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("lineEdit"));
    m_name->setFixedSize(276, 26);
    fields->addWidget(m_name);
    fields->addWidget(label("label_2", QStringLiteral("作品分类"), page));
    auto *channels = new QHBoxLayout;
    channels->setObjectName(QStringLiteral("horizontalLayout_2"));
    channels->setSpacing(20);
    channels->setContentsMargins(0, 8, 0, 0);
    m_man = new QRadioButton(QStringLiteral("男频"), page);
    m_man->setObjectName(QStringLiteral("radioMan"));
    m_women = new QRadioButton(QStringLiteral("女频"), page);
    m_women->setObjectName(QStringLiteral("radioWomen"));
    m_channels = new QButtonGroup(this);
    m_channels->setObjectName(QStringLiteral("buttonGroup"));
    channels->addWidget(m_man);
    channels->addWidget(m_women);
    channels->addStretch();
    fields->addLayout(channels);

    m_channelPages = new QStackedWidget(page);
    m_channelPages->setObjectName(QStringLiteral("stackedWidget_2"));
    // One entry per channel. The pointers to member pointers let the loop store the four boxes it
    // creates, and the order gives the page index: 0 for the man page, 1 for the women page.
    const struct {
        const char *page;
        const char *layout;
        const char *primary;
        const char *sub;
        QComboBox **primaryBox;
        QComboBox **subBox;
    } channelPages[] = {
        {"pageMan", "horizontalLayout_5", "comPrimaryMan", "comSubMan", &m_primaryMan, &m_subMan},
        {"pageWomen", "horizontalLayout_6", "comPrimaryWomen", "comSubWomen", &m_primaryWomen, &m_subWomen},
    };
    for (const auto &entry : channelPages) {
        auto *channelPage = new QWidget;
        channelPage->setObjectName(QLatin1String(entry.page));
        auto *row = new QHBoxLayout(channelPage);
        row->setObjectName(QLatin1String(entry.layout));
        row->setSpacing(12);
        row->setContentsMargins(0, 0, 0, 0);
        *entry.primaryBox = categoryBox(entry.primary, channelPage);
        *entry.subBox = categoryBox(entry.sub, channelPage);
        row->addWidget(*entry.primaryBox);
        row->addWidget(*entry.subBox);
        row->addStretch();
        m_channelPages->addWidget(channelPage);
    }
    fields->addWidget(m_channelPages);
    fields->addStretch();
    return fields;
}

// Each box has a delegate of its own, so that the sheets reach the items
// of its drop-down list.
QComboBox *Dialog_BookInfo::categoryBox(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(132);
    box->setItemDelegate(new QStyledItemDelegate(box));
    return box;
}

QLayout *Dialog_BookInfo::buildCoverColumn(QWidget *page)
{
    auto *cover = new QVBoxLayout;
    cover->setObjectName(QStringLiteral("verticalLayout_8"));
    cover->setSpacing(6);
    m_picture = label("labelPixmap", QString(), page);
    m_picture->setFixedSize(kPicture);
    cover->addWidget(m_picture);
    m_shade = new QLabel(m_picture);
    m_shade->setObjectName(QStringLiteral("labelShade"));
    m_shade->setFixedSize(kPicture);
    m_shade->setScaledContents(true);
    m_shade->setPixmap(QPixmap(QStringLiteral(":/res/skin/dark/bookshelf/cover_shade.png")));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_8"));
    buttons->setSpacing(4);
    m_systemCover = pointingButton("btnSystemCover", QStringLiteral("系统封面"), page);
    auto *line = label("labelLine", QString(), page);
    line->setFixedSize(1, 10);
    m_customCover = pointingButton("btnCustomCover", QStringLiteral("自定义封面"), page);
    buttons->addWidget(m_systemCover);
    buttons->addWidget(line);
    buttons->addWidget(m_customCover);
    cover->addLayout(buttons);
    cover->addStretch();
    return cover;
}

QWidget *Dialog_BookInfo::buildCoverPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageCover"));
    auto *column = new QVBoxLayout(page);
    column->setObjectName(QStringLiteral("verticalLayout_4"));
    column->setSpacing(16);
    column->setContentsMargins(0, 0, 0, 24);
    auto *listRow = new QHBoxLayout;
    listRow->setObjectName(QStringLiteral("horizontalLayout_10"));
    listRow->setContentsMargins(28, 10, 28, 0);
    m_covers = new QListView(page);
    m_covers->setObjectName(QStringLiteral("listView"));
    m_covers->setViewMode(QListView::IconMode);
    m_covers->setFlow(QListView::LeftToRight);
    m_covers->setWrapping(true);
    m_covers->setMovement(QListView::Static);
    m_covers->setDragEnabled(false);
    m_covers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_covers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listRow->addWidget(m_covers);
    column->addLayout(listRow, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_9"));
    buttons->setSpacing(20);
    buttons->setContentsMargins(0, 0, 20, 0);
    buttons->addStretch();
    m_save = pointingButton("btnSave", QStringLiteral("保存"), page, QSize(92, 30));
    m_coverCancel = pointingButton("btnCancel_2", QStringLiteral("取消"), page, QSize(92, 30));
    buttons->addWidget(m_save);
    buttons->addWidget(m_coverCancel);
    column->addLayout(buttons);
    return page;
}

void Dialog_BookInfo::initConnects()
{
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &Dialog_BookInfo::onConfirm);
    connect(m_coverCancel, &QPushButton::clicked, this, &Dialog_BookInfo::showInfoPage);
    connect(m_save, &QPushButton::clicked, this, &Dialog_BookInfo::takeSystemCover);
    // A child id of -1 matches no child, so a new primary category starts at its first one. The
    // m_ready test skips changes that come from the dialog filling its own boxes.
    connect(m_primaryMan, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (m_ready)
            selectCategory(kChannelMan, m_primaryMan->itemData(index).toInt(), -1);
    });
    connect(m_primaryWomen, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        if (m_ready)
            selectCategory(kChannelWomen, m_primaryWomen->itemData(index).toInt(), -1);
    });
    connect(m_channels, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) { m_channelPages->setCurrentIndex(button == m_man ? 0 : 1); });
    connect(m_customCover, &QPushButton::clicked, this, &Dialog_BookInfo::chooseCustomCover);
    connect(m_http, &COrvaneHttp::uploadFileResult, this, &Dialog_BookInfo::onUploadResult);
    connect(m_name, &QLineEdit::textChanged, this, &Dialog_BookInfo::updateConfirm);
    connect(m_systemCover, &QPushButton::clicked, this, [this] {
        // Drops the choice of an earlier visit, since takeSystemCover reads the current index and
        // leaves the cover alone when there is none.
        m_covers->setCurrentIndex(QModelIndex());
        m_pages->setCurrentIndex(1);
        m_titleBar->setTitle(tr("BookCover"));
    });
}

// Each row's display data must be the path of a picture, and the row order counts, as
// takeSystemCover turns the row into the cover's number. A null model is ignored. The view does
// not take ownership, so the model must stay alive while it is shown.
void Dialog_BookInfo::setCoverModel(QAbstractItemModel *model)
{
    if (model)
        m_covers->setModel(model);
}

namespace {
// Returns null when the channel has no tree. The pointer belongs to the shared category data, so
// callers fetch it for each use and do not keep it.
const TS_Books_CateList *categoryTree(int channel)
{
    const TS_Books_GetCate &categories = CPublicManager::instance()->cateData;
    return (channel == kChannelMan ? categories.male : categories.female).get();
}
}

// Fills the primary box in tree order, an order selectCategory relies on, and lets that method
// fill the child box. Ids of -1 select the first category and its first child; without a tree both
// boxes end up empty.
void Dialog_BookInfo::loadCategories(int channel)
{
    QComboBox *primary = channel == kChannelMan ? m_primaryMan : m_primaryWomen;
    primary->clear();
    if (const TS_Books_CateList *tree = categoryTree(channel)) {
        for (int i = 0; i < tree->count; ++i)
            primary->addItem(tree->items[i].cateName, tree->items[i].cateId);
    }
    primary->setCurrentIndex(0);
    selectCategory(channel, -1, -1);
}

// Selects a category and rebuilds its child box. The tree index serves as the box index: with
// categories 5, 8 and 9 a cateFid of 8 gives position 1. An id that is unknown or not above 0
// falls back to position 0, and the same holds for cateId among the children.
void Dialog_BookInfo::selectCategory(int channel, int cateFid, int cateId)
{
    if (channel != kChannelMan && channel != kChannelWomen)
        return;
    QComboBox *primary = channel == kChannelMan ? m_primaryMan : m_primaryWomen;
    QComboBox *sub = channel == kChannelMan ? m_subMan : m_subWomen;
    sub->clear();
    const TS_Books_CateList *tree = categoryTree(channel);
    const int count = tree ? tree->count : 0;
    int position = 0;
    for (int i = 0; cateFid > 0 && i < count; ++i) {
        if (tree->items[i].cateId == cateFid) {
            position = i;
            break;
        }
    }
    {
        // The box is set where it stands; its handler would refill the children again.
        const QSignalBlocker quiet(primary);
        primary->setCurrentIndex(position);
    }
    // Position 0 with a count of 0 is the one case caught here: there is no category to read.
    if (position >= count)
        return;
    const T_Books_CateItem &parent = tree->items[position];
    int childPosition = 0;
    for (int i = 0; i < parent.childCount; ++i) {
        sub->addItem(parent.children[i].cateName, parent.children[i].cateId);
        // The parent is compared too: after a fallback to the first category, a child that happens
        // to have the wanted id is not selected.
        if (cateFid > 0 && cateId > 0 && parent.cateId == cateFid && parent.children[i].cateId == cateId)
            childPosition = i;
    }
    sub->setCurrentIndex(childPosition);
}

void Dialog_BookInfo::loadBookInfo(T_Book *book)
{
    m_ready = false;
    showInfoPage();
    if (!book)
        return;
    // The pointer is kept, not a copy: differs later compares the fields with the book as it is at
    // that moment.
    m_book = book;
    qDebug() << "book info" << book->localId << book->channelType << book->cateFid << book->cateId << book->bookName
             << book->intro << book->localCover;
    // The cover is held in two forms. m_localCover is the path that is shown and sent as
    // coverPath; m_coverValue is sent as cover and holds the book's own address, an uploaded one
    // or the number of a system cover.
    m_localCover = book->localCover;
    m_coverValue = book->coverUrl;
    m_localBookId = book->localId;
    m_name->setText(book->bookName);
    // An introduction written elsewhere may be longer than this field
    // takes; it is shown whole, and as text, never as markup.
    m_intro->setMaxLength(qMax(kIntroLength, int(book->intro.size())));
    // By now an introduction of 800 characters has raised the limit to 800, while one of 200
    // leaves it at 500.
    m_intro->setPlainText(book->intro);
    showCover(m_localCover);
    const bool women = book->channelType == kChannelWomen;
    (women ? m_women : m_man)->setChecked(true);
    m_channelPages->setCurrentIndex(women ? 1 : 0);
    selectCategory(book->channelType, book->cateFid, book->cateId);
    // Called directly, because textChanged stays silent when the new name equals the one already
    // in the field.
    updateConfirm();
    m_ready = true;
}

void Dialog_BookInfo::showInfoPage()
{
    m_pages->setCurrentIndex(0);
    m_titleBar->setTitle(tr("BookInfo"));
}

void Dialog_BookInfo::takeSystemCover()
{
    showInfoPage();
    const QModelIndex current = m_covers->currentIndex();
    // Nothing chosen: the dialog is back on the info page with its cover unchanged.
    if (!current.isValid())
        return;
    // Numbers start at 1: the first row is stored as 1, the fifth as 5.
    m_coverValue = QString::number(current.row() + 1);
    m_localCover = current.data().toString();
    showCover(m_localCover);
}

// A picture that does not load shows the theme's default cover.
void Dialog_BookInfo::showCover(const QString &path)
{
    const QPixmap picture(path);
    showPicture(picture.isNull() ? defaultCover() : picture);
}

void Dialog_BookInfo::showPicture(const QPixmap &picture)
{
    // The label's own size is used, not kPicture, because the form is scaled after it is built. A
    // picture of another shape is stretched, not cropped.
    const QSize size = m_picture->size();
    m_picture->setPixmap(picture.size() == size ? picture
                                                : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QPixmap Dialog_BookInfo::defaultCover() const
{
    const bool dark = m_qss->currentStyle() & STYLE_DARK;
    QSvgRenderer renderer(dark ? QStringLiteral(":/res/skin/dark/bookshelf/book_def.svg")
                               : QStringLiteral(":/res/skin/light/bookshelf/book_def.svg"));
    QPixmap picture(m_picture->size());
    // A new pixmap starts with undefined content, which would show through the transparent parts
    // of the drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

void Dialog_BookInfo::chooseCustomCover()
{
    const QString path = Dialog_CreateBook::chooseCoverFile(nullptr);
    if (path.isEmpty())
        return;
    // The work starts from the event loop, after the click handler has returned. With the dialog
    // as context the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(kPickDelayMs, this, [this, path] { useCustomPicture(path); });
}

void Dialog_BookInfo::useCustomPicture(const QString &path)
{
    if (!m_clip)
        m_clip = new ImageClipDlg(this, kClipCover);
    const QString clipped = Dialog_CreateBook::cropCover(m_clip, path);
    if (!clipped.isEmpty())
        onCropped(clipped);
}

// The picture shows at once; the book takes it only once the service has
// it, so "确定" waits for the answer.
void Dialog_BookInfo::onCropped(const QString &clipPath)
{
    // Remembers the cover to return to, but not while an upload is running, when m_localCover
    // already names an unconfirmed picture. With cover A, a pick of B and then of C before the
    // answer, a failure of C brings back A.
    if (m_upload != Upload::Running)
        m_coverBeforeUpload = m_localCover;
    showCover(clipPath);
    m_upload = Upload::Running;
    m_error->hide();
    // A newer upload replaces the ticket, so a late answer to the earlier one is ignored.
    m_coverTicket = m_http->uploadFile(clipPath, COrvaneHttp::kUploadCover);
    m_localCover = Dialog_CreateBook::keepCoverCopy(clipPath);
    updateConfirm();
}

// Every receiver hears every upload: only the answer to this dialog's own
// running upload counts.
void Dialog_BookInfo::onUploadResult(bool result, int type, const QString &url, int ticket)
{
    if (type != COrvaneHttp::kUploadCover || m_upload != Upload::Running || ticket != m_coverTicket)
        return;
    qDebug() << "upload_book_cover" << url;
    if (result) {
        // m_localCover was set in onCropped, so the address is all that is still missing.
        m_coverValue = url;
        m_upload = Upload::Done;
    } else {
        qDebug() << "upload_book_cover error";
        m_upload = Upload::Failed;
        // m_coverValue was not touched by this upload, so the path and the picture are all that go
        // back.
        m_localCover = m_coverBeforeUpload;
        showCover(m_localCover);
        showError(tr("The cover could not be uploaded; the book keeps its cover."));
    }
    updateConfirm();
}

// Depends on the name and the upload state, so each change of either has to end up here.
void Dialog_BookInfo::updateConfirm()
{
    m_confirm->setEnabled(!m_name->text().isEmpty() && m_upload != Upload::Running);
}

void Dialog_BookInfo::showError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
}

// Must not be called without a book. categoryShown is false when the child box is empty: its id
// would then read 0 and look like a change from, say, 12.
bool Dialog_BookInfo::differs(int channel, int cateId, bool categoryShown) const
{
    return channel != m_book->channelType || (categoryShown && cateId != m_book->cateId)
        || m_name->text() != m_book->bookName || m_intro->toPlainText() != m_book->intro
        || m_coverValue != m_book->coverUrl;
}

void Dialog_BookInfo::onConfirm()
{
    const int channel = m_man->isChecked() ? kChannelMan : kChannelWomen;
    const QComboBox *primary = channel == kChannelMan ? m_primaryMan : m_primaryWomen;
    const QComboBox *sub = channel == kChannelMan ? m_subMan : m_subWomen;
    // Without a category to choose from the book keeps its own: an absent
    // tree is no change.
    if (!m_book || !differs(channel, currentId(sub), sub->count() > 0)) {
        // No book or no change closes as rejected, so the caller sees the same result as after a
        // cancel.
        reject();
        return;
    }
    TC_Books_Edit request;
    request.custom.localBookId = m_localBookId;
    request.custom.jobType = WriteJob_BookEdit;
    request.bookName = m_name->text();
    request.intro = m_intro->toPlainText();
    request.channelType = channel;
    request.cateId = currentId(sub);
    request.cateFid = currentId(primary);
    request.cover = m_coverValue;
    request.coverPath = m_localCover;
    request.updateTime = int(serverNow());
    const bool taken = CJobManager::instance()->books_edit(request);
    qDebug() << "book edit" << taken << m_localBookId << m_coverValue << m_localCover;
    // A refused request leaves the dialog open with everything typed still there; only a taken one
    // reaches accept.
    if (!taken) {
        showError(tr("The book could not be saved. Please try again."));
        return;
    }
    accept();
}
