/*
 * Builds the writing window and switches it between a windowed layout, where the chapter panel
 * sits in a splitter and the top bar in a column, and a full-screen layout, where both become
 * direct children of the window and slide in from its edges. Mouse moves over the editor's
 * viewport drive the slides, and a few flags record which panel is out or pinned. A book arrives
 * through setCurrentBook(), which picks a chapter for the left panel, and showChapter() then fills
 * the editor and starts the merge of a conflicting chapter. The panel width and window geometry
 * are kept in memory while they change and written to the settings on request or on closing.
 */
#include "ui/creation/widget_creation.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "common/bookrecords.h"
#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/records.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "platform/ccompositing.h"
#include "ui/common/cpixmapcontainer.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/common/widget_clienttips.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/mergeconflictdlg.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_left.h"
#include "ui/creation/widget_creation_top.h"

namespace {
constexpr int kSlideMs = 200;
constexpr int kLockButtonWidth = 12;
constexpr int kLockButtonHeight = 32;
// This and the other distances down to kTipsTop are unscaled pixels that go through scaled() at
// use: 100 at a scale of 1.5 becomes 150. The button's own size above is used as it is.
constexpr int kLockAboveBottom = 100;
constexpr int kTopStrip = 10;
constexpr int kTopSlide = 48;
constexpr int kLeftStrip = 20;
constexpr int kLockCornerWidth = 44;
constexpr int kTipsTop = 120;
constexpr int kLockPlaceDelayMs = 50;
constexpr int kMergeDelayMs = 100;
constexpr int kTipsMs = 1000;
constexpr int kWindowSizeOwn = 1;
const char *const kGeometryProperty = "CG";
const char *const kChapterWidthKey = "chapterWidth";

const QString kBorderlessSheet = QStringLiteral(
    "#Widget_CreationBg{border: 0px;             border-image:none;background: %1;}");
// The border and slices of 14 equal kBorderMargin, the layout margin used along with this sheet,
// so the two have to change together.
const QString kBorderSheet = QStringLiteral(
    "#Widget_CreationBg{border: 14px;            border-image: url(:/res/skin/light/public/img_bg.png) 14 14 14 "
    "14;            background:transparent;}");

// A function-local static is constructed at first use, so an opener can be installed before any
// window exists. It is shared by all windows of this class.
Widget_Creation::MergeDialogOpener &mergeOpener()
{
    static Widget_Creation::MergeDialogOpener opener;
    return opener;
}

bool runMergeDialog(QWidget *parent, T_Book *book, T_Chapter *chapter, QString *merged)
{
    // exec() runs a nested event loop, so timers and other events go on being handled while the
    // dialog is up. Callers have to expect their chapter to have changed on return. The output
    // text is written only on acceptance.
    MergeConflictDlg dialog(parent);
    dialog.setMergeChapter(book, chapter);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *merged = dialog.mergedText();
    return true;
}

bool askMerge(QWidget *parent, T_Book *book, T_Chapter *chapter, QString *merged)
{
    // An empty opener, whether never set or set to nothing, falls back to the built-in dialog.
    if (mergeOpener())
        return mergeOpener()(parent, book, chapter, merged);
    return runMergeDialog(parent, book, chapter, merged);
}

bool isCustomStyle()
{
    return CQssManager::instance()->currentStyle() == STYLE_CUSTOM;
}
}

void Widget_Creation::setMergeDialogOpener(MergeDialogOpener opener)
{
    mergeOpener() = std::move(opener);
}

Widget_Creation::Widget_Creation(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: the lock button, animations, splitter and connections below all use the
    // widgets it creates.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Quillory Writing"));
    setAttribute(Qt::WA_MouseTracking);
    // The border depends on whether the desktop composes windows, so the last requested margin is
    // applied again when that changes.
    connect(CCompositing::instance(), &CCompositing::changed, this, [this] { setBorderMargin(m_borderMargin); });
    m_frameless = new NcFramelessHelper(this);
    m_frameless->setMovable(true);
    m_frameless->setResizable(true);
    m_frameless->attachWidget(this);

    m_lockButton = new QPushButton(m_theme);
    m_lockButton->setObjectName(QStringLiteral("btnLockLeft"));
    m_lockButton->setFixedSize(kLockButtonWidth, kLockButtonHeight);
    m_lockButton->setCursor(Qt::PointingHandCursor);
    m_lockButton->setCheckable(true);
    // Starts checked to agree with m_leftVisible, which is true at first.
    m_lockButton->setChecked(true);
    m_lockButton->hide();
    m_topAnimation = new QPropertyAnimation(m_top, "geometry", this);
    m_topAnimation->setDuration(kSlideMs);
    m_leftAnimation = new QPropertyAnimation(m_left, "geometry", this);
    m_leftAnimation->setDuration(kSlideMs);
    m_lockAnimation = new QPropertyAnimation(m_lockButton, "geometry", this);
    m_lockAnimation->setDuration(kSlideMs);
    // Both animations run in one group with equal durations, so the lock button travels with the
    // panel's edge and a single finished() covers the two.
    m_leftGroup = new QParallelAnimationGroup(this);
    m_leftGroup->addAnimation(m_leftAnimation);
    m_leftGroup->addAnimation(m_lockAnimation);
    m_tips = new Widget_ClientTips(this);
    m_tips->hide();

    // In a scrolling editor the mouse events go to the viewport, not to the editor widget, so the
    // filter sits there.
    m_content->getTextEdit()->viewport()->installEventFilter(this);
    m_content->getTextEdit()->setAttribute(Qt::WA_MouseTracking);

    m_splitter = new QSplitter(Qt::Horizontal, m_theme);
    m_splitter->setObjectName(QStringLiteral("writingSplitter"));
    m_splitter->setHandleWidth(2);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->insertWidget(0, m_left);
    m_splitter->insertWidget(1, m_contentColumn);
    // Extra width goes to the editor column; the chapter panel keeps its own when the window
    // grows.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_theme->layout()->addWidget(m_splitter);

    connect(m_content, &Widget_Creation_Content::sig_full_editing, this, &Widget_Creation::hideTopBar);
    connect(m_lockButton, &QPushButton::clicked, this, &Widget_Creation::onLockClicked);
    // Brings the button in line with the panel after a slide that hovering started. setChecked()
    // does not emit clicked(), so this cannot run onLockClicked() again.
    connect(m_leftGroup, &QAbstractAnimation::finished, this, [this] { m_lockButton->setChecked(m_leftShown); });
    connect(m_top, &Widget_Creation_Top::sig_creation_close, this, &Widget_Creation::closeCreation);
    // The handle's position counts from the splitter's left edge, so it is the chapter panel's new
    // width.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int position) {
        m_chapterWidth = position;
        placeLockButton();
    });
    // Needs the theme container and the lock button. m_borderMargin is still 0 here, so the
    // margins set in buildForm() drop to 0 until a layout method asks for others.
    changeSkin();
    // Only the Windows platform offers it; elsewhere the lookup is null.
    using SetBorder = void (*)(QWindow *, bool);
    if (auto set = reinterpret_cast<SetBorder>(QGuiApplication::platformFunction("WindowsSetHasBorderInFullScreen"))) {
        // Forces the native window to be created; before that windowHandle() may be null.
        winId();
        set(windowHandle(), true);
    }
    m_scale = DPIAdapter::instance()->scale();
    // Falls back on the left panel's minimum width, which buildForm() has set by now.
    m_chapterWidth = readChapterWidth();
    m_left->resize(m_chapterWidth, height());
}

Widget_Creation::~Widget_Creation() = default;

void Widget_Creation::buildForm()
{
    setObjectName(QStringLiteral("Widget_Creation"));
    resize(943, 604);
    setMinimumSize(767, 600);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new QWidget(this);
    // The border sheets select the widget by this name, so renaming it would leave the window
    // without its border and background.
    m_background->setObjectName(QStringLiteral("Widget_CreationBg"));
    outer->addWidget(m_background);
    m_layoutMain = new QHBoxLayout(m_background);
    m_layoutMain->setObjectName(QStringLiteral("layoutMain"));
    m_layoutMain->setSpacing(0);
    m_layoutMain->setContentsMargins(kBorderMargin, kBorderMargin, kBorderMargin, kBorderMargin);
    m_theme = new CPixmapContainer(m_background);
    m_theme->setObjectName(QStringLiteral("widgetTheme"));
    m_layoutMain->addWidget(m_theme);
    auto *layoutTheme = new QHBoxLayout(m_theme);
    layoutTheme->setObjectName(QStringLiteral("layoutTheme"));
    layoutTheme->setSpacing(20);
    layoutTheme->setContentsMargins(0, 0, 0, 0);

    m_left = new Widget_Creation_Left(m_theme);
    m_left->setObjectName(QStringLiteral("widget_creation_left_origin"));
    m_left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_left->setMinimumWidth(kMinimumChapterWidth);
    m_contentColumn = new QWidget(m_theme);
    m_contentColumn->setObjectName(QStringLiteral("widgetContent"));
    auto *column = new QVBoxLayout(m_contentColumn);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    // A layout of its own for the top bar keeps its place above the editor: the bar can be taken
    // out for full screen and added back without disturbing the column's order.
    m_layoutTop = new QVBoxLayout;
    m_layoutTop->setObjectName(QStringLiteral("layoutTop"));
    m_layoutTop->setSpacing(0);
    column->addLayout(m_layoutTop);
    m_top = new Widget_Creation_Top(m_contentColumn);
    m_top->setObjectName(QStringLiteral("widget_creation_top_origin"));
    m_layoutTop->addWidget(m_top);
    m_content = new Widget_Creation_Content(m_contentColumn);
    m_content->setObjectName(QStringLiteral("widget_creation_content_origin"));
    m_content->setMinimumSize(0, 0);
    column->addWidget(m_content, 1);
}

void Widget_Creation::changeSkin()
{
    const int style = CQssManager::instance()->currentStyle();
    QString picture;
    double opacity = 1.0;
    if (style == STYLE_CUSTOM) {
        picture = appDirPath() + QStringLiteral("/data/img/theme.png");
        opacity = 0.3;
    } else if (style == STYLE_KRAFT) {
        picture = QStringLiteral(":/res/common/parchment.png");
        opacity = 0.3;
    }
    m_theme->setPixmapPath(picture);
    m_lockButton->setWindowOpacity(opacity);
    // The opaque border and the background under it are in the theme's colours.
    setBorderMargin(m_borderMargin);
}

void Widget_Creation::setBorderMargin(int margin)
{
    // Keeps the margin asked for, not the one applied: without composition a request for 14 is
    // laid out with the frame's border width, and the 14 is needed again when composition returns.
    m_borderMargin = margin;
    const QString colour = isCustomStyle() ? QStringLiteral("#FFFFFF") : QStringLiteral("transparent");
    // The shadow picture's transparent band shows black where the desktop
    // does not compose windows: an opaque border stands in for it there.
    if (margin > 0 && !CCompositing::instance()->isRunning()) {
        const int border = CWindowFrame::borderWidth();
        m_layoutMain->setContentsMargins(border, border, border, border);
        // Rounded panels show the border's colour at their corners, not black.
        const QString under = isCustomStyle()
            ? colour
            : CQssManager::frameColorFor(CQssManager::instance()->currentStyle()).name();
        m_background->setStyleSheet(CWindowFrame::borderSheet(m_background->objectName(), under));
        return;
    }
    m_layoutMain->setContentsMargins(margin, margin, margin, margin);
    if (margin == 0) {
        m_background->setStyleSheet(kBorderlessSheet.arg(colour));
        return;
    }
    m_background->setStyleSheet(kBorderSheet);
}

void Widget_Creation::setFullScreenMode()
{
    // Reads the window manager's state and does not change it, so that state has to be switched
    // before this is called.
    if (CUiManager::instance()->isFullScreen())
        enterFullScreenLayout();
    else
        enterNormalLayout();
    m_top->updateWindowButtons();
    m_content->updateLockLine();
}

void Widget_Creation::enterFullScreenLayout()
{
    setBorderMargin(0);
    m_frameless->setMovable(false);
    m_frameless->setResizable(false);
    // Takes the panel out of the splitter so that it can float over the editor. setParent() hides
    // a widget, hence the show() below.
    m_left->setParent(this);
    m_left->resize(m_chapterWidth, height());
    // Parks the panel just outside the left edge: with a width of 250 it covers x from -250 to -1,
    // from where showLeftPanel() slides it in.
    m_left->move(-m_chapterWidth, 0);
    m_left->show();
    m_left->raise();
    m_lockButton->move(0, height() - scaled(kLockAboveBottom));
    m_lockButton->setChecked(false);
    // Each entry into full screen starts unpinned, so the panel retreats when the pointer leaves
    // it. The windowed choice in m_leftVisible is left alone.
    m_leftPinned = false;
    m_layoutTop->removeWidget(m_top);
    m_top->setParent(this);
    m_top->resize(m_content->width(), m_top->height());
    // The bar waits above the upper edge until the pointer reaches the top strip.
    m_top->move(-m_content->x(), -m_top->height());
    m_top->show();
    // Where the two overlap, the chapter panel covers the top bar.
    m_top->stackUnder(m_left);
}

void Widget_Creation::enterNormalLayout()
{
    const bool own = CPublicManager::instance()->authorInfo.windowSize == kWindowSizeOwn;
    setBorderMargin(own ? kBorderMargin : 0);
    m_frameless->setMovable(own);
    m_frameless->setResizable(own);
    // A slide still running would go on setting the bar's geometry against the layout that takes
    // it back on the next line.
    m_topAnimation->stop();
    m_layoutTop->addWidget(m_top);
    // Index 0 puts the panel back to the left of the editor column; the splitter becomes its
    // parent again.
    m_splitter->insertWidget(0, m_left);
    m_left->resize(m_chapterWidth, height());
    m_topShown = false;
    m_leftShown = false;
    // Restores the choice made before full screen. It has to precede placeLockButton(), which
    // derives the button's position from the checked state.
    m_lockButton->setChecked(m_leftVisible);
    m_left->setVisible(m_leftVisible);
    placeLockButton();
}

void Widget_Creation::placeLockButton()
{
    // The button sits at the panel's right edge while checked, otherwise at the window's left
    // edge. With a panel of 200, a height of 604 and a scale of 1 it goes to (200, 504) or (0,
    // 504).
    const int x = m_lockButton->isChecked() ? m_chapterWidth : 0;
    m_lockButton->move(x, height() - scaled(kLockAboveBottom));
}

bool Widget_Creation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && CUiManager::instance()->isFullScreen())
        revealOnHover(static_cast<QMouseEvent *>(event)->pos());
    // The move is only observed, never consumed, so selecting text with the mouse keeps working.
    return QWidget::eventFilter(watched, event);
}

void Widget_Creation::revealOnHover(const QPoint &pos)
{
    const int w = width();
    const int h = height();
    // The flag is set as soon as the slide starts, so further moves inside the strip do not
    // restart it.
    if (!m_topShown && QRect(0, 0, w, scaled(kTopStrip)).contains(pos)) {
        const QRect end(0, 0, w, scaled(kTopSlide));
        QRect start = end;
        // setTop() leaves the bottom edge where it is. At a scale of 1 the start rectangle spans y
        // from -48 to 47, 96 high, and it shrinks to 48 as its top edge comes down to 0.
        start.setTop(-scaled(kTopSlide));
        m_topAnimation->setStartValue(start);
        m_topAnimation->setEndValue(end);
        m_topAnimation->start();
        m_topShown = true;
    }
    const int lockTop = h - scaled(kLockAboveBottom);
    // The corner around the lock button is neutral: going there to click neither opens nor closes
    // the panel. At a height of 1080 and a scale of 1 it covers x 0 to 43 and y 980 to 1079. It
    // has to be tested before the left strip, which overlaps it.
    if (QRect(0, lockTop, scaled(kLockCornerWidth), scaled(kLockAboveBottom)).contains(pos))
        return;
    if (QRect(0, scaled(kTopStrip), scaled(kLeftStrip), h).contains(pos)) {
        if (!m_leftShown)
            showLeftPanel();
        return;
    }
    const int panel = m_left->width();
    // Hides the panel only once the pointer is past its right edge, at x 250 or more for a panel
    // of 250. A pinned panel stays whatever the pointer does.
    if (!m_leftPinned && m_leftShown && QRect(panel, scaled(kTopStrip), w - panel, h).contains(pos))
        hideLeftPanel();
}

void Widget_Creation::showLeftPanel()
{
    const QRect from = m_left->geometry();
    m_leftAnimation->setStartValue(from);
    // The end uses m_chapterWidth, so the panel opens at the width last dragged in the windowed
    // splitter.
    m_leftAnimation->setEndValue(QRect(0, 0, m_chapterWidth, from.height()));
    m_left->raise();
    const int y = height() - scaled(kLockAboveBottom);
    m_lockAnimation->setStartValue(QRect(QPoint(0, y), m_lockButton->size()));
    m_lockAnimation->setEndValue(QRect(QPoint(m_chapterWidth, y), m_lockButton->size()));
    m_leftGroup->start();
    // Has to be settled before the group's finished() arrives, because that handler copies it into
    // the button's checked state.
    m_leftShown = true;
}

void Widget_Creation::hideLeftPanel()
{
    m_leftAnimation->setStartValue(m_left->geometry());
    // Ends at the same off-screen place that enterFullScreenLayout() uses, so the next showing
    // starts from there.
    m_leftAnimation->setEndValue(QRect(-m_chapterWidth, 0, m_chapterWidth, height()));
    const QRect lock = m_lockButton->geometry();
    m_lockAnimation->setStartValue(lock);
    m_lockAnimation->setEndValue(QRect(QPoint(0, lock.y()), lock.size()));
    m_leftGroup->start();
    m_leftShown = false;
}

void Widget_Creation::hideTopBar()
{
    // The editor's signal stays connected in the windowed layout too. There the flag is false,
    // since only hovering in full screen sets it, and this return keeps the bar inside its layout.
    if (!m_topShown)
        return;
    m_topAnimation->setStartValue(m_top->geometry());
    m_topAnimation->setEndValue(QRect(0, -m_top->height(), width(), m_top->height()));
    m_topAnimation->start();
    m_topShown = false;
}

void Widget_Creation::onLockClicked(bool checked)
{
    // The same button has two meanings. In full screen it pins the sliding panel or lets it go; in
    // the windowed layout it shows or hides the panel in the splitter, and that choice outlives a
    // stay in full screen.
    if (CUiManager::instance()->isFullScreen()) {
        m_leftPinned = checked;
        if (checked)
            showLeftPanel();
        else
            hideLeftPanel();
        return;
    }
    m_leftVisible = checked;
    m_left->setVisible(checked);
    placeLockButton();
}

void Widget_Creation::saveChapterWidth()
{
    // An unchanged width costs no write. With nothing stored and the panel at its minimum the two
    // are equal as well, so the key stays absent.
    if (m_chapterWidth == readChapterWidth())
        return;
    CAppSettings settings;
    settings.setValue(QLatin1String(kChapterWidthKey), m_chapterWidth);
    settings.sync();
}

int Widget_Creation::readChapterWidth() const
{
    bool ok = false;
    const int stored = CAppSettings().value(QLatin1String(kChapterWidthKey)).toInt(&ok);
    // A missing, non-numeric or negative value gives the panel's minimum width: -5 yields 200,
    // while 350 is returned as it is. There is no upper limit here.
    return ok && stored >= 0 ? stored : m_left->minimumWidth();
}

void Widget_Creation::showTips(const QString &text, int kind, int milliseconds)
{
    m_tips->showTips(text, kind, milliseconds);
}

void Widget_Creation::recordGeometry()
{
    // The events of the first show place the window where the window
    // manager put it; only the author's own moves count.
    if (!isVisible() || CPublicManager::instance()->authorInfo.windowSize != kWindowSizeOwn)
        return;
    // Dragging brings many such events, so only the newest rectangle is kept, in a dynamic
    // property; writeGeometry() stores it when writing is closed.
    m_geometryDirty = true;
    setProperty(kGeometryProperty, geometry());
}

void Widget_Creation::writeGeometry()
{
    // Without a recorded move the property may be unset and would read as an empty rectangle,
    // which must not replace the stored geometry.
    if (!m_geometryDirty)
        return;
    const QRect rect = property(kGeometryProperty).toRect();
    CAppSettings settings;
    settings.setValue(QStringLiteral("x1"), rect.x());
    settings.setValue(QStringLiteral("y1"), rect.y());
    settings.setValue(QStringLiteral("width1"), rect.width());
    settings.setValue(QStringLiteral("height1"), rect.height());
    settings.sync();
    m_geometryDirty = false;
}

void Widget_Creation::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    recordGeometry();
}

void Widget_Creation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    recordGeometry();
    fitSlidingPanels();
    // Centres the tips horizontally: a window of 943 and tips of 343 give x = 300.
    m_tips->move((width() - m_tips->width()) / 2, scaled(kTipsTop));
    // The constructor leaves the button hidden, and this is where it first appears. Each resize
    // queues a placement that reads the size when it fires, so the last one fits the final size.
    // Passing the window as context drops the call if the window is destroyed first.
    QTimer::singleShot(kLockPlaceDelayMs, this, [this] {
        placeLockButton();
        m_lockButton->show();
        m_lockButton->raise();
    });
}

// The window manager may lay the window out for full screen before the
// platform has resized it; the panels outside the layout follow the new size.
void Widget_Creation::fitSlidingPanels()
{
    // A panel whose parent is the window itself is in the full-screen layout; otherwise the
    // splitter or the column controls its size, and a resize here would work against them.
    if (m_left->parentWidget() == this)
        m_left->resize(m_left->width(), height());
    if (m_top->parentWidget() == this)
        m_top->resize(width(), m_top->height());
}

void Widget_Creation::closeCreation()
{
    m_content->onClose();
    m_left->closeRecycleBin();
    writeGeometry();
}

void Widget_Creation::keyPressEvent(QKeyEvent *event)
{
    CUiManager *windows = CUiManager::instance();
    if (windows->isFullScreen() && event->key() == Qt::Key_Escape && !windows->isLocked())
        windows->setWindowFullScreen(false);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool functionKey = event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12;
    // Plain F1 to F12 and keys with Ctrl alone are passed on as hot keys. The modifiers are
    // compared as a whole, so Ctrl+S goes out but Ctrl+Shift+S does not.
    if ((modifiers == Qt::NoModifier && functionKey) || modifiers == Qt::ControlModifier)
        emit windows->sig_Creation_HotKey_Press(event);
    QWidget::keyPressEvent(event);
}

// A close request: the chapter is saved whichever way the window goes, since
// hiding or closing it leaves the editor unattended. The window system's
// close (Alt+F4) does what the close button does, the close action included;
// the window manager's own close of the window comes back here.
void Widget_Creation::closeEvent(QCloseEvent *event)
{
    CUiManager *windows = CUiManager::instance();
    // Tested before the save, so a refused close leaves the chapter's saving alone.
    if (windows->isLocked()) {
        windows->showErrorTips(tr("Currently locked"), kTipsMs);
        event->ignore();
        return;
    }
    windows->saveChapter();
    if (event->spontaneous() && windows->currentWindow() == this) {
        event->ignore();
        windows->closeMainWindow();
        return;
    }
    // Ignoring the event keeps Qt from closing the window; it is only hidden.
    if (CPublicManager::instance()->userConf.system.isTray != 0) {
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

void Widget_Creation::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
}

void Widget_Creation::setCurrentBook(T_Book *book)
{
    if (!book)
        return;
    CPublicManager::instance()->userConf.currentBookId = book->localId;
    m_top->resetTabs();
    m_book = book;
    // The search below reads the book's lists at once, so they have to be filled first.
    if (!book->chaptersLoaded)
        CJobManager::instance()->chapterList(book);
    T_Chapter *open = nullptr;
    // The last edited chapter is looked up among the book's chapters, then among the recycled
    // ones. An id found in neither leaves nothing to open; the last chapter is taken only when no
    // id is recorded.
    if (book->lastEditChapterId > 0) {
        auto byId = [book](const QList<T_Chapter *> &list) -> T_Chapter * {
            for (T_Chapter *chapter : list) {
                if (chapter->localId == book->lastEditChapterId)
                    return chapter;
            }
            return nullptr;
        };
        open = byId(book->chapters);
        if (!open)
            open = byId(book->recycledChapters);
    } else if (!book->chapters.isEmpty()) {
        open = book->chapters.last();
    }
    // With nothing to open the directory shows no chapter, so the editor
    // must not keep the previous book's chapter under the new book's name:
    // its text is saved and the editor emptied.
    if (!open)
        m_content->releaseChapter();
    m_left->setBook(book, open);
}

void Widget_Creation::showChapter(T_Chapter *chapter)
{
    // Uses m_book, so setCurrentBook() has to have run for the chapter's book.
    m_content->showChapter(m_book, chapter, false);
    if (!chapter)
        return;
    // Only queues the question, so the tab below is dealt with before the dialog comes up.
    if (chapter->conflict != 0)
        askMergeLater(chapter);
    m_top->showChapterTab(chapter);
}

void Widget_Creation::askMergeLater(T_Chapter *chapter)
{
    // Holds a bare pointer across the delay. The test compares it with the editor's chapter first
    // and reads its conflict flag only after a match, so that order has to stay.
    QTimer::singleShot(kMergeDelayMs, this, [this, chapter] {
        // The chapter may have been replaced or freed in the meantime:
        // the editor lets go of a chapter before its record goes. A chapter
        // shown twice in a row is asked about once.
        if (!m_merging && m_content->getChapter() == chapter && chapter->conflict != 0)
            mergeConflict(chapter);
    });
}

void Widget_Creation::mergeConflict(T_Chapter *chapter)
{
    QString merged;
    // The dialog's event loop can fire another queued question; while this is set, that one
    // returns without opening a second dialog.
    m_merging = true;
    const bool chosen = askMerge(this, m_book, chapter, &merged);
    m_merging = false;
    // While the dialog was up the replay may have taken the chapter away.
    if (!chosen || m_content->getChapter() != chapter)
        return;
    // A failed save leaves the chapter in conflict, so the question is queued again and comes back
    // until a save succeeds, the author declines or another chapter is shown.
    if (!storeMergedText(chapter, merged)) {
        CUiManager::instance()->showErrorTips(tr("The chosen version could not be saved; the conflict stays"),
                                              kTipsMs);
        askMergeLater(chapter);
        return;
    }
    // Goes to the editor directly, not through this class's showChapter(), so the merged text
    // appears without another tab or merge question.
    m_content->showChapter(m_book, chapter, false);
    emit CUiManager::instance()->sig_ChapterConflict(chapter);
}

// The flag is cleared only together with the chosen text: a cleared flag
// over a text that was never written would lose the author's choice.
bool Widget_Creation::storeMergedText(T_Chapter *chapter, const QString &merged)
{
    CJobManager *jobs = CJobManager::instance();
    const QString oldText = chapter->content;
    const int oldConflict = chapter->conflict;
    // The job is handed only the chapter, so the new flag has to be in the record before the call.
    // If the call fails, putting the old flag back in memory is enough, as the text is still
    // untouched.
    chapter->conflict = 0;
    if (!jobs->chapter_setConflict(chapter)) {
        chapter->conflict = oldConflict;
        return false;
    }
    chapter->content = merged;
    // The word count follows the content, so it is computed after the merged text goes in and once
    // more when the old text is put back.
    chapter->countWords();
    if (jobs->chapter_saveText(*chapter, merged, true))
        return true;
    // The cleared flag is already stored by now, so undoing takes both sides: the text, count and
    // flag in memory, then the old flag through the job manager. A chapter with conflict 1 goes to
    // 0 and back to 1.
    chapter->content = oldText;
    chapter->countWords();
    chapter->conflict = oldConflict;
    jobs->chapter_setConflict(chapter);
    return false;
}

QString Widget_Creation::getChapterText() const
{
    // Reads the live editor, so edits not yet saved are included.
    return m_content->getTextEdit()->toPlainText();
}

void Widget_Creation::openTab(T_Book *book, T_Chapter *chapter)
{
    Q_UNUSED(book)
    if (chapter)
        m_top->openTab(chapter);
}

void Widget_Creation::renameTab(int localChapterId, const QString &name)
{
    m_top->renameTab(localChapterId, name);
}

void Widget_Creation::locateSensitiveWord(int mode)
{
    m_content->sensitiveAction(mode);
}
