/*
 * Builds the theme picker and applies the theme chosen in it. run() opens a new picker, marks the
 * stored theme with updateCheckedTheme() and runs it modally. A click on a swatch goes through the
 * button group to onSwatchClicked(), while the custom button, outside the group, leads through a
 * file choice and the effect dialog. The group's exclusive flag is shared state: it is off while
 * the custom theme is active, so that no swatch needs to be checked, and the next swatch click
 * turns it on again.
 */
#include "ui/bookshelf/widget_themesettings.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/themebutton.h"
#include "ui/bookshelf/themephotoshopdlg.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;

// The swatches' own pictures; the custom button's comes from the theme sheets.
const QString kSwatchSheet = QStringLiteral(
    "ThemeButton { border: none; }"
    "ThemeButton#btnThemeWhite, ThemeButton#btnThemeWhite:checked"
    " { background: transparent; border-image: url(:/res/common/theme_white.png); }"
    "ThemeButton#btnThemeBlack, ThemeButton#btnThemeBlack:checked"
    " { background: transparent; border-image: url(:/res/common/theme_black.png); }"
    "ThemeButton#btnThemeGreen, ThemeButton#btnThemeGreen:checked"
    " { border-image: url(:/res/common/theme_green.png); }"
    "ThemeButton#btnThemeGeek, ThemeButton#btnThemeGeek:checked"
    " { border-image: url(:/res/common/theme_parchment.png); }");

QString chooseWithDialog()
{
    return QFileDialog::getOpenFileName(nullptr, Widget_ThemeSettings::tr("Select image"), QStringLiteral("."),
                                        QStringLiteral("*.png *.jpg *.jpeg *.bmp"));
}

Widget_ThemeSettings::FileChooser &fileChooser()
{
    // One chooser serves all pickers and starts as the standard file dialog, which
    // setFileChooser() restores when given an empty function.
    static Widget_ThemeSettings::FileChooser chooser = chooseWithDialog;
    return chooser;
}

int storedStyle()
{
    return CPublicManager::instance()->authorInfo.style;
}
}

Widget_ThemeSettings::Widget_ThemeSettings(QWidget *parent)
    : QDialog(parent)
{
    // Has to come first: the background, title bar, button group and custom button used below are
    // null until it has run.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, kShadowBlur);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("ThemeSetting"));
    DPIAdapter::instance()->scaleWidget(m_background);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    // The overload must be named because Qt 5 also has buttonClicked(int). The signal follows
    // clicks only, so checking a swatch from code does not change the skin.
    connect(m_swatches, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &Widget_ThemeSettings::onSwatchClicked);
    connect(m_custom, &QPushButton::clicked, this, &Widget_ThemeSettings::chooseCustomTheme);
}

Widget_ThemeSettings::~Widget_ThemeSettings() = default;

void Widget_ThemeSettings::run()
{
    // Made on the heap and watched by a QPointer because its parent window may delete it during
    // exec(). The pointer is then null, and deleting null does nothing.
    const QPointer<Widget_ThemeSettings> picker = new Widget_ThemeSettings(CUiManager::instance()->currentWindow());
    picker->updateCheckedTheme();
    picker->exec();
    // A sign-out while it ran may have taken the window and the picker with it.
    delete picker.data();
}

void Widget_ThemeSettings::setFileChooser(const FileChooser &chooser)
{
    fileChooser() = chooser ? chooser : FileChooser(chooseWithDialog);
}

ThemeButton *Widget_ThemeSettings::newSwatch(const QString &name, QWidget *parent)
{
    auto *swatch = new ThemeButton(parent);
    // The name selects the picture: the rules in kSwatchSheet match on it, so the two must change
    // together.
    swatch->setObjectName(name);
    swatch->setFixedSize(210, 140);
    swatch->setCheckable(true);
    swatch->setCursor(Qt::PointingHandCursor);
    // Keeps Enter in the dialog from pressing a swatch and so changing the theme.
    swatch->setAutoDefault(false);
    return swatch;
}

void Widget_ThemeSettings::buildForm()
{
    setObjectName(QStringLiteral("Widget_ThemeSettings"));
    setFixedSize(770, 556);
    setStyleSheet(kSwatchSheet);
    CFramedForm form(this, QStringLiteral("Widget_ThemeSettingsBg"));
    m_background = form.background();
    auto *column = form.column();
    m_titleBar = form.addTitleBar(46);

    auto *scroll = new QScrollArea(m_background);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *contents = new QWidget(scroll);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Three swatches of 210, two gaps of 20 and side margins of 30 come to 730, within the fixed
    // form width of 770.
    grid->setContentsMargins(30, 24, 30, 24);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    m_white = newSwatch(QStringLiteral("btnThemeWhite"), contents);
    m_black = newSwatch(QStringLiteral("btnThemeBlack"), contents);
    m_green = newSwatch(QStringLiteral("btnThemeGreen"), contents);
    m_kraft = newSwatch(QStringLiteral("btnThemeGeek"), contents);
    m_custom = new QPushButton(contents);
    m_custom->setObjectName(QStringLiteral("btnCustom"));
    m_custom->setFixedSize(204, 124);
    m_custom->setCursor(Qt::PointingHandCursor);
    m_custom->setAutoDefault(false);
    grid->addWidget(m_white, 0, 0);
    grid->addWidget(m_black, 0, 1);
    grid->addWidget(m_green, 0, 2);
    grid->addWidget(m_kraft, 1, 0);
    // At 204 by 124 the button is smaller than the 210 by 140 its swatch neighbours give the cell,
    // so it is centred there.
    grid->addWidget(m_custom, 1, 1, Qt::AlignCenter);
    // The empty third row takes the spare height and keeps the two rows of buttons at the top.
    grid->setRowStretch(2, 1);
    scroll->setWidget(contents);
    column->addWidget(scroll, 1);

    // A button group is exclusive by default, so checking one swatch unchecks the one before.
    m_swatches = new QButtonGroup(this);
    m_swatches->setObjectName(QStringLiteral("buttonGroup"));
    for (ThemeButton *swatch : {m_white, m_black, m_green, m_kraft})
        m_swatches->addButton(swatch);
    m_white->setChecked(true);
}

// Keeps the swatch last checked, so that chooseCustomTheme() knows which one to clear.
void Widget_ThemeSettings::remember(QAbstractButton *swatch)
{
    m_remembered = swatch;
}

void Widget_ThemeSettings::updateCheckedTheme()
{
    const int style = storedStyle();
    if (style == STYLE_CUSTOM) {
        // An exclusive group refuses to uncheck its checked button, so the flag goes off first. In
        // a new picker that button is the white one, checked by buildForm().
        m_swatches->setExclusive(false);
        m_white->setChecked(false);
        return;
    }
    QAbstractButton *swatch = nullptr;
    // Dark is tested as a bit because onSwatchClicked() adds it to the stored style: STYLE_GREEN |
    // STYLE_DARK checks the black swatch, not the green one. The other styles must match exactly.
    if (style & STYLE_DARK)
        swatch = m_black;
    else if (style == STYLE_LIGHT)
        swatch = m_white;
    else if (style == STYLE_GREEN)
        swatch = m_green;
    else if (style == STYLE_KRAFT)
        swatch = m_kraft;
    // A style with no swatch leaves the current check as it is and nothing new remembered.
    if (!swatch)
        return;
    swatch->setChecked(true);
    remember(swatch);
}

void Widget_ThemeSettings::onSwatchClicked(QAbstractButton *button)
{
    // The custom theme may have switched this off. In a group that is not exclusive a click
    // toggles, so the button is then checked explicitly, whichever way the click left it.
    m_swatches->setExclusive(true);
    button->setChecked(true);
    int style = STYLE_LIGHT;
    if (button == m_black)
        style = storedStyle() | STYLE_DARK;
    else if (button == m_green)
        style = STYLE_GREEN;
    else if (button == m_kraft)
        style = STYLE_KRAFT;
    CUiManager::instance()->changeSkin(style);
    remember(button);
    // The cast gives null when the background has no shadow effect, and the recolouring is
    // skipped. It follows changeSkin() so that the new skin is already set.
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_background->graphicsEffect()))
        CQssManager::instance()->updateShadowColor(shadow);
}

void Widget_ThemeSettings::chooseCustomTheme()
{
    const QString path = fileChooser()();
    if (path.isEmpty())
        return;
    // Cancelling here or in the file choice leaves both the skin and the checked swatch unchanged.
    ThemePhotoshopDlg effects(this);
    effects.setImage(path);
    if (effects.exec() != QDialog::Accepted)
        return;
    CUiManager::instance()->changeSkin(STYLE_CUSTOM);
    // Needed before the remembered swatch can be unchecked. That pointer is still null if the
    // picker opened on the custom theme and no swatch was clicked.
    m_swatches->setExclusive(false);
    if (m_remembered)
        m_remembered->setChecked(false);
}
