/*
 * Shows a short message over the host window and takes it away again without being asked. A call
 * to showTips stores the fade length, picks icon and colour, fits the width to the text, shows the
 * strip and restarts the hold timer. When the timer runs out, startFade animates the opacity
 * effect from 1 to 0, and onFadeFinished hides the widget and makes it opaque again for its next
 * use. A new call during the hold or the fade starts the cycle afresh, so one widget serves every
 * message.
 */
#include "ui/common/widget_clienttips.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"

namespace {

// Qt reads eight hex digits as alpha first: B2 is 178 of 255, about 70 % opaque. The id selector
// keeps the colour off the icons and the label inside the strip.
const QString kPlainBackground =
    QStringLiteral("#Widget_ClientTips_Bg {background:#B251a8ff ; border-radius:8px;}");
const QString kErrorBackground =
    QStringLiteral("#Widget_ClientTips_Bg {background:#FFC0CB; border-radius:8px;}");
const QString kDarkThemeBackground =
    QStringLiteral("#Widget_ClientTips_Bg {background:#8FA3D4; border-radius:8px;}");
const QString kLightThemeBackground =
    QStringLiteral("#Widget_ClientTips_Bg {background:#D6E2FF; border-radius:8px;}");

// At scale 1 the row uses 28 + 16 + 10 = 54 pixels before the text, which leaves 24 of the 78 on
// the right.
constexpr int kToastHeight = 52;
// Left margin, icon, spacing and a right margin around the text.
constexpr int kChromeWidth = 78;

// The checked state selects between two looks of the same icon, so each button has to be
// checkable.
QPushButton *makeIcon(QWidget *parent, const char *name, bool fixedPolicy)
{
    auto *icon = new QPushButton(parent);
    icon->setObjectName(QLatin1String(name));
    icon->setFixedSize(16, 16);
    icon->setCheckable(true);
    if (fixedPolicy)
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon->setText(QString());
    return icon;
}

} // namespace

Widget_ClientTips::Widget_ClientTips(QWidget *parent)
    : QWidget(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    buildForm();
    DPIAdapter::instance()->scaleWidget(m_background);

    // The fade works on an effect, because a child widget has no window opacity of its own to
    // animate.
    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);

    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setEasingCurve(QEasingCurve::Linear);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, &Widget_ClientTips::onFadeFinished);

    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(kHoldMs);
    connect(m_holdTimer, &QTimer::timeout, this, &Widget_ClientTips::startFade);
}

Widget_ClientTips::~Widget_ClientTips() = default;

void Widget_ClientTips::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_ClientTips"));
    // The height is pinned, while 154 is just a starting width that the first showTips replaces.
    resize(154, kToastHeight);
    setMinimumHeight(kToastHeight);
    setMaximumHeight(kToastHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(tr("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("Widget_ClientTips_Bg"));
    outer->addWidget(m_background);

    auto *row = new QHBoxLayout(m_background);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    // A hidden widget takes no room in a layout, and at most one icon is shown at a time, so
    // kChromeWidth allows for a single icon.
    row->setContentsMargins(28, 0, 0, 0);
    m_info = makeIcon(m_background, "btnInfo", true);
    m_info2 = makeIcon(m_background, "btnInfo2", true);
    m_tips = makeIcon(m_background, "btnTips", false);
    m_text = new QLabel(m_background);
    m_text->setObjectName(QStringLiteral("labelTips"));
    row->addWidget(m_info);
    row->addWidget(m_info2);
    row->addWidget(m_tips);
    row->addWidget(m_text);
}

void Widget_ClientTips::showTips(const QString &text, int kind, int fadeMs)
{
    // Kept for startFade, which runs when the hold timer ends, long after this call has returned.
    m_fadeMs = fadeMs;
    // Stopping a fade midway does not emit finished, so onFadeFinished will not restore the
    // opacity; it has to be done here.
    if (m_fade->state() == QAbstractAnimation::Running) {
        m_opacity->setOpacity(1);
        m_fade->stop();
    }
    // The look comes before the measuring, since a new style sheet on the strip can affect the
    // label's font.
    setKindLook(kind);
    m_text->setText(text);

    // The theme sheets choose the label's font (scaled with the screen), so
    // the text is measured in that font, not an assumed one.
    m_text->ensurePolished();
    // The font is already scaled, so the chrome alone is multiplied: at scale 1.5 a text 100
    // pixels wide gives 117 + 100 = 217.
    const int textWidth = m_text->fontMetrics().boundingRect(text).width();
    setFixedWidth(int(kChromeWidth * m_scale + textWidth));

    show();
    raise();
    // The hold begins again in full: a second call after 1000 ms keeps the strip up until 2200 ms.
    m_holdTimer->stop();
    m_holdTimer->start();
}

// These kinds are numbered apart from the looks of setTipsKind: kinds 2 and 3 are both look 2,
// with the icon checked and unchecked.
void Widget_ClientTips::setKindLook(int kind)
{
    switch (kind) {
    case 0:
        showIconOnly(m_tips);
        m_tips->setChecked(false);
        setBackground(kErrorBackground);
        break;
    case 1:
        showIconOnly(m_tips);
        m_tips->setChecked(true);
        setBackground(kPlainBackground);
        break;
    case 2:
        setTipsKind(2, true);
        break;
    case 3:
        setTipsKind(2, false);
        break;
    case 4:
    case 5:
        showIconOnly(m_info2);
        setBackground(themeBackground());
        break;
    default:
        showIconOnly(nullptr);
        setBackground(kPlainBackground);
        break;
    }
}

// Changes the look alone, without showing the strip or starting the timer. An unknown look hides
// the icons and leaves the background as it was; looks 0 and 3 ignore checked.
void Widget_ClientTips::setTipsKind(int look, bool checked)
{
    showIconOnly(nullptr);
    switch (look) {
    case 0:
        setBackground(kPlainBackground);
        break;
    case 1:
        m_tips->show();
        m_tips->setChecked(checked);
        setBackground(checked ? kPlainBackground : kErrorBackground);
        break;
    case 2:
        m_info->show();
        m_info->setChecked(checked);
        setBackground(themeBackground());
        break;
    case 3:
        m_info2->show();
        setBackground(themeBackground());
        break;
    default:
        break;
    }
}

// Hides the three icons and shows the given one, if any.
void Widget_ClientTips::showIconOnly(QPushButton *icon)
{
    m_info->hide();
    m_info2->hide();
    m_tips->hide();
    if (icon)
        icon->show();
}

void Widget_ClientTips::setBackground(const QString &styleSheet)
{
    m_background->setStyleSheet(styleSheet);
}

// Tests one bit of the style value, whatever else is set in it. It is read when a look is chosen,
// so a strip already on screen keeps its colour through a theme change.
QString Widget_ClientTips::themeBackground() const
{
    return (CQssManager::instance()->currentStyle() & STYLE_DARK) ? kDarkThemeBackground
                                                                  : kLightThemeBackground;
}

void Widget_ClientTips::startFade()
{
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(m_fadeMs);
    m_fade->start();
}

// Hiding comes first; restoring the opacity earlier could flash the finished message at full
// strength.
void Widget_ClientTips::onFadeFinished()
{
    hide();
    m_opacity->setOpacity(1);
}
