/*
 * Builds the shelf window, with the user and the navigation on the left and a top bar above the
 * pages on the right, and keeps its frame, head image and stored position up to date. Style,
 * window size and author data are read from shared managers, so a change there becomes visible
 * when changeSkin, updateWindowState or one of the user info methods runs. Moves and resizes are
 * first kept in memory, and writeGeometry puts them into the settings, at the latest on a close
 * event. Closing passes through the window manager, the writing lock and the tray setting in that
 * order.
 */
#include "ui/bookshelf/widget_bookshelf.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWindow>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/records.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "platform/ccompositing.h"
#include "ui/bookshelf/ciconbutton.h"
#include "ui/bookshelf/dialog_userinfo.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/common/cpixmapcontainer.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/crzheadbutton.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/common/widget_clienttips.h"
#include "ui/memo/memoitemmanager.h"

namespace {
// This has to equal the 14 pixels in the border-image style sheet of updateWindowState; otherwise
// the content would cover part of the shadow or stand apart from it.
constexpr int kShadowMargin = 14;
constexpr int kTipsMs = 1000;
constexpr int kNormalSize = 1;
constexpr int kMaximisedSize = 2;
const char *const kGeometryProperty = "CG";
}

Widget_Bookshelf::Widget_Bookshelf(QWidget *parent)
    : QWidget(parent)
    , m_frameless(new NcFramelessHelper(this))
{
    buildForm();
    // resizeEvent moves the tips, so they must exist before the first resize event. The resize in
    // buildForm comes earlier, but Qt holds its event back until the window is shown.
    m_tips = new Widget_ClientTips(this);
    m_tips->hide();
    connectSignals();
    initUserInfo(CPublicManager::instance()->authorInfo);
    // This also runs updateWindowState, so the margins and the frame's style sheet are in place
    // before the first show.
    changeSkin();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Dialog);
    setAttribute(Qt::WA_MouseTracking);
    setWindowTitle(tr("Quillory Writing"));
    m_frameless->attachWidget(this);
    connect(CCompositing::instance(), &CCompositing::changed, this, &Widget_Bookshelf::updateWindowState);
    m_frameless->setMovable(true);
    m_frameless->setResizable(true);
    setFocusPolicy(Qt::StrongFocus);
    // Only the Windows platform offers it; elsewhere the lookup is null.
    using SetBorder = void (*)(QWindow *, bool);
    if (auto set = reinterpret_cast<SetBorder>(QGuiApplication::platformFunction("WindowsSetHasBorderInFullScreen"))) {
        // windowHandle is null until the native window exists, and asking for the id creates it.
        winId();
        set(windowHandle(), true);
    }
    // Scaling starts at m_theme, inside the frame, which leaves the margins of m_layoutMain to
    // updateWindowState.
    DPIAdapter::instance()->scaleWidget(m_theme);
}

Widget_Bookshelf::~Widget_Bookshelf() = default;

void Widget_Bookshelf::buildForm()
{
    setObjectName(QStringLiteral("Widget_Bookshelf"));
    resize(991, 650);
    setMinimumSize(767, 540);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("Widget_BookshelfBg"));
    outer->addWidget(m_background);
    m_layoutMain = new QHBoxLayout(m_background);
    m_layoutMain->setObjectName(QStringLiteral("layoutMain"));
    m_layoutMain->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    m_layoutMain->setSpacing(0);
    m_theme = new CPixmapContainer(m_background);
    m_theme->setObjectName(QStringLiteral("widgetTheme"));
    m_layoutMain->addWidget(m_theme);
    auto *themeLayout = new QHBoxLayout(m_theme);
    themeLayout->setContentsMargins(0, 0, 0, 0);
    themeLayout->setSpacing(0);
    themeLayout->addWidget(buildLeftColumn(m_theme));
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    m_top = new Widget_Bookshelf_Top(m_theme);
    m_top->setObjectName(QStringLiteral("bookShelfTop"));
    m_content = new Widget_Bookshelf_Content(m_theme);
    m_content->setObjectName(QStringLiteral("bookShelfContent"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    right->addWidget(m_top);
    right->addWidget(m_content, 1);
    themeLayout->addLayout(right, 1);
}

CIconButton *Widget_Bookshelf::navigationButton(const QString &name, const QString &text, const QString &icon,
                                                QWidget *parent)
{
    auto *button = new CIconButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIconObjectName(icon);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *Widget_Bookshelf::buildLeftColumn(QWidget *parent)
{
    auto *left = new QWidget(parent);
    left->setObjectName(QStringLiteral("bookShelfLeft"));
    left->setFixedWidth(180);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *user = new QWidget(left);
    user->setObjectName(QStringLiteral("widgetUserInfo"));
    user->setFixedHeight(270);
    auto *userLayout = new QVBoxLayout(user);
    auto *headBox = new QWidget(user);
    headBox->setObjectName(QStringLiteral("widgetHead"));
    headBox->setFixedSize(100, 100);
    m_head = new CRzHeadButton(headBox);
    m_head->setObjectName(QStringLiteral("btnHeadImg"));
    m_head->setFixedSize(80, 80);
    // The button is placed by hand: 80 in a box of 100 leaves 10 on each side.
    m_head->move(10, 10);
    m_head->setCursor(Qt::PointingHandCursor);
    m_name = new QLabel(user);
    m_name->setObjectName(QStringLiteral("labelName"));
    // A label guesses the format of its text by default. As plain text, a name containing "<b>"
    // appears just as it was typed.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignCenter);
    userLayout->addStretch();
    userLayout->addWidget(headBox, 0, Qt::AlignHCenter);
    userLayout->addWidget(m_name);
    userLayout->addStretch();
    column->addWidget(user);

    auto *tags = new QWidget(left);
    tags->setObjectName(QStringLiteral("widgetTag"));
    auto *grid = new QGridLayout(tags);
    m_bookShelf = navigationButton(QStringLiteral("btnBookShelf"), QStringLiteral("写作"),
                                   QStringLiteral("btnBookShelfIcon"), tags);
    m_userData = navigationButton(QStringLiteral("btnUserInfo"), QStringLiteral("个人数据"),
                                  QStringLiteral("btnUserInfoIcon"), tags);
    m_feedback = navigationButton(QStringLiteral("btnFeedback"), QStringLiteral("絮言阁"),
                                  QStringLiteral("btnFeedbackIcon"), tags);
    m_memo = navigationButton(QStringLiteral("btnMemo"), QStringLiteral("便签"), QStringLiteral("btnMemoIcon"), tags);
    int row = 0;
    for (CIconButton *button : {m_bookShelf, m_userData, m_feedback, m_memo})
        grid->addWidget(button, row++, 0);
    // After the loop row is 4, an empty row that takes the spare height and keeps the buttons at
    // the top.
    grid->setRowStretch(row, 1);
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    m_group->setExclusive(true);
    // These ids are what idClicked hands to showPage, so they have to agree with the page numbers
    // used there. The memo button stays out of the group and is not checkable: it opens a list of
    // its own, and the current page stays marked.
    m_group->addButton(m_bookShelf, 1);
    m_group->addButton(m_userData, 3);
    m_group->addButton(m_feedback, 4);
    for (CIconButton *button : {m_bookShelf, m_userData, m_feedback})
        button->setCheckable(true);
    // Checking by code emits no idClicked, so showPage is not called for this first choice.
    m_bookShelf->setChecked(true);
    column->addWidget(tags, 1);
    return left;
}

void Widget_Bookshelf::connectSignals()
{
    connect(m_group, &QButtonGroup::idClicked, m_content, &Widget_Bookshelf_Content::showPage);
    connect(CUiManager::instance(), &CUiManager::sig_UserNotice, this, &Widget_Bookshelf::setNotice);
    connect(m_head, &QPushButton::clicked, this, &Widget_Bookshelf::openUserInfo);
    connect(m_memo, &QPushButton::clicked, this, [this] { MemoItemManager::instance()->showMemoList(this, nullptr); });
    // Window-level actions belong to the window manager: it saves and backs
    // up on a quit, knows whether a tray exists and keeps the window-size mode.
    CUiManager *ui = CUiManager::instance();
    connect(m_top, &Widget_Bookshelf_Top::sig_minimize, ui, &CUiManager::minimizeWindow);
    connect(m_top, &Widget_Bookshelf_Top::sig_toggleSize, ui, &CUiManager::toggleWindowSize);
    connect(m_top, &Widget_Bookshelf_Top::sig_close, ui, &CUiManager::closeMainWindow);
}

// Tells whether the goal of the writing lock is still unmet; closeEvent refuses to close while it
// is. Type 1 compares words and type 2 time: with a lockTime of 30 the lock holds while writeTime
// is below 1800 and ends at exactly 1800. Other types count as unlocked.
bool Widget_Bookshelf::writingLocked()
{
    const T_WritingLock &lock = CPublicManager::instance()->userConf.lock;
    if (lock.lockType == 1)
        return lock.writeWords < lock.lockWords;
    if (lock.lockType == 2)
        return lock.writeTime < lock.lockTime * 60;
    return false;
}

// STYLE_DARK is tested as a bit, so a combined style that carries it also gets the light theme's
// picture, while the other styles must match exactly. A style that fits none gives an empty path.
QString Widget_Bookshelf::defaultHeadImage(int style)
{
    if (style == STYLE_GREEN)
        return QStringLiteral(":/res/skin/green/left/icon_head_def.png");
    if (style == STYLE_LIGHT || style == STYLE_KRAFT || style == STYLE_CUSTOM || (style & STYLE_DARK))
        return QStringLiteral(":/res/skin/light/left/icon_head_def.svg");
    return QString();
}

void Widget_Bookshelf::setNotice(int status, int num)
{
    // Status 1 turns the badge on and 0 turns it off; other values leave it as it was.
    if (status == 0 || status == 1)
        m_feedback->setBadge(status == 1, num);
}

void Widget_Bookshelf::changeSkin()
{
    const bool custom = CQssManager::instance()->currentStyle() == STYLE_CUSTOM;
    // The custom style shows the file that ThemePhotoshopDlg saves. The other styles pass an empty
    // path, so no picture of the author's remains set.
    m_theme->setPixmapPath(custom ? appDirPath() + QStringLiteral("/data/img/theme.png") : QString());
    // Without a picture of the author's own the head shows the theme's default.
    loadUserHeadImg(CPublicManager::instance()->authorInfo.localHeadImg);
    m_content->changeSkin();
    m_top->changeSkin();
    // The opaque border and the background under it are in the theme's colours.
    updateWindowState();
}

void Widget_Bookshelf::reloadBookList()
{
    m_content->bookList()->initData();
}

void Widget_Bookshelf::refreshBookList()
{
    m_content->bookList()->refreshRows();
}

void Widget_Bookshelf::hideBookOutline()
{
    m_content->bookList()->hideOutline();
}

// Chooses one of three frames: none when the window fills the screen, a plain opaque border
// without compositing, and the shadow picture otherwise. Margins and style sheet have to change
// together, since the border is drawn in the band that the margins keep free. It reads the current
// state afresh, so it can be called again after a change of skin, size or compositing.
void Widget_Bookshelf::updateWindowState()
{
    const bool full = isFullScreen() || CPublicManager::instance()->authorInfo.windowSize == kMaximisedSize;
    // This case comes first because a window that fills the screen has no frame, with or without
    // compositing.
    if (full) {
        m_layoutMain->setContentsMargins(0, 0, 0, 0);
        const bool custom = CQssManager::instance()->currentStyle() == STYLE_CUSTOM;
        m_background->setStyleSheet(
            QStringLiteral("#Widget_BookshelfBg{border: 0px;             border-image:none;background: %1;}")
                .arg(custom ? QStringLiteral("#FFFFFF") : QStringLiteral("transparent")));
    } else if (!CCompositing::instance()->isRunning()) {
        // The shadow picture's transparent band would show black, and so
        // would the panels' rounded corners over a transparent background.
        const int border = CWindowFrame::borderWidth();
        m_layoutMain->setContentsMargins(border, border, border, border);
        const int style = CQssManager::instance()->currentStyle();
        m_background->setStyleSheet(CWindowFrame::borderSheet(
            m_background->objectName(),
            style == STYLE_CUSTOM ? QStringLiteral("#FFFFFF") : CQssManager::frameColorFor(style).name()));
    } else {
        m_layoutMain->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
        m_background->setStyleSheet(QStringLiteral(
            "#Widget_BookshelfBg{border: 14px;            border-image: url(:/res/skin/light/public/img_bg.png) "
            "14 14 14 14;            background:transparent;}"));
    }
    // Both are set on each call, so a window that returns to its normal size can be dragged and
    // resized again.
    m_frameless->setMovable(!full);
    m_frameless->setResizable(!full);
    m_top->updateMaxButton();
}

void Widget_Bookshelf::initUserInfo(TS_Author_Info &author)
{
    m_name->setText(author.authorName);
    loadUserHeadImg(author.localHeadImg);
}

void Widget_Bookshelf::updateUserInfo(TS_Author_Info &author)
{
    // The record passed in is changed: its local picture path is replaced by the shared record's,
    // so new author data does not displace the picture known on this computer.
    author.localHeadImg = CPublicManager::instance()->authorInfo.localHeadImg;
    initUserInfo(author);
}

// Tries the given path, then the downloaded picture if the author has an image address, then the
// default of the current style. Each candidate is really loaded, because a path may name a missing
// or damaged file, which gives a null pixmap. An empty path fails the same test and so leads on to
// the next choice.
void Widget_Bookshelf::loadUserHeadImg(const QString &path)
{
    QString shown = path;
    if (QPixmap(shown).isNull() && !CPublicManager::instance()->authorInfo.headImgUrl.isEmpty())
        shown = CUserJobManager::instance()->avatarPath(true);
    if (QPixmap(shown).isNull())
        shown.clear();
    if (shown.isEmpty())
        shown = defaultHeadImage(CQssManager::instance()->currentStyle());
    const double scale = DPIAdapter::instance()->scale();
    m_head->scale = scale;
    // The 80 is the button's unscaled side from buildForm and has to follow it; a scale of 1.25
    // gives 100.
    m_head->setImageSize(int(80 * scale));
    m_head->setImage(shown);
}

void Widget_Bookshelf::openUserInfo()
{
    // The dialog is made once and kept as a child of this window. A new one fills itself, so only
    // a later opening has to refresh the form before exec, which returns when the dialog closes.
    if (!m_userInfo)
        m_userInfo = new Dialog_UserInfo(this);
    else
        m_userInfo->initData();
    m_userInfo->exec();
}

void Widget_Bookshelf::showTips(const QString &text, int kind, int milliseconds)
{
    m_tips->showTips(text, kind, milliseconds);
}

void Widget_Bookshelf::recordGeometry()
{
    // The events of the first show place the window where the window
    // manager put it; only the author's own moves count.
    if (!isVisible() || CPublicManager::instance()->authorInfo.windowSize != kNormalSize)
        return;
    // A drag brings a stream of move events, so the rectangle is only remembered here and written
    // out later. As other window sizes were turned away above, a maximised rectangle never
    // replaces the normal one.
    setProperty(kGeometryProperty, geometry());
    m_geometryChanged = true;
}

void Widget_Bookshelf::writeGeometry()
{
    // Without a move or resize of the author's own, the stored values stay untouched. The flag is
    // cleared at the end, so a second close does not write the same rectangle again.
    if (!m_geometryChanged)
        return;
    const QRect rect = property(kGeometryProperty).toRect();
    CAppSettings settings;
    settings.setValue(QStringLiteral("x"), rect.x());
    settings.setValue(QStringLiteral("y"), rect.y());
    settings.setValue(QStringLiteral("width"), rect.width());
    settings.setValue(QStringLiteral("height"), rect.height());
    settings.sync();
    m_geometryChanged = false;
}

void Widget_Bookshelf::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    recordGeometry();
}

void Widget_Bookshelf::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    recordGeometry();
    const double scale = DPIAdapter::instance()->scale();
    // The tips are in no layout and have to be centred by hand on each resize: in a window 991
    // wide, tips of 191 start at 400.
    m_tips->move((width() - m_tips->width()) / 2, int(66 * scale));
}

void Widget_Bookshelf::closeEvent(QCloseEvent *event)
{
    // This comes before the checks, so the position is stored even when the close is refused or
    // only hides the window.
    writeGeometry();
    // The window system's close (Alt+F4) does what the close button does;
    // the window manager's own close of the window comes back here.
    CUiManager *ui = CUiManager::instance();
    // An event is spontaneous when it comes from the window system. A close() made by the program
    // is not, so it skips this branch and reaches the checks below instead of going round in a
    // circle.
    if (event->spontaneous() && ui->currentWindow() == this) {
        event->ignore();
        ui->closeMainWindow();
        return;
    }
    // The lock is tested before the tray, so a locked window is not even hidden.
    if (writingLocked()) {
        CUiManager::instance()->showErrorTips(tr("Currently locked"), kTipsMs);
        event->ignore();
        return;
    }
    if (CPublicManager::instance()->userConf.system.isTray != 0) {
        hide();
        // Ignoring the event keeps the window from being closed, so it can be shown again from the
        // tray with its state intact.
        event->ignore();
        return;
    }
    event->accept();
}

void Widget_Bookshelf::showEvent(QShowEvent *event)
{
    // Qt normally keeps this attribute itself; setting it here makes the window count as mapped
    // before the base class handles the show.
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}
