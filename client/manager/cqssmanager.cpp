/*
 * Loads a style sheet per theme, applies the chosen one to the whole application and supplies
 * matching frame and shadow colours. setQssStyle fills the table of sheets first; applyStyle then
 * picks from it and reapply hands the text to Qt, again whenever desktop compositing changes. The
 * first application also installs an event filter that keeps placeholder text paler than typed
 * text. The current style is the shared state behind the applied sheet and the shadow colours.
 */
#include "manager/cqssmanager.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

#include "common/dpiadapter.h"
#include "manager/cuimanager.h"
#include "platform/ccompositing.h"

namespace {
const QString kLoginSheet = QStringLiteral(":/res/qss/login.qss");
const QString kAdaptiveSheet = QStringLiteral(":/res/qss/adaptive.qss");
const QString kFrameSheet = QStringLiteral(":/res/qss/frame.qss");

// Border colours of the opaque window frames by theme; the others take light's.
const struct {
    int style;
    QColor color;
} kFrameColors[] = {
    {STYLE_LIGHT, QColor(0xC9, 0xD0, 0xDB)},
    {STYLE_DARK, QColor(0x4A, 0x4F, 0x58)},
    {STYLE_GREEN, QColor(0xB4, 0xCC, 0xB8)},
    {STYLE_KRAFT, QColor(0xD2, 0xC1, 0x9F)},
};

// Shadow colours by style; styles not listed keep the effect's own colour.
const QColor kLightShadow(0, 0, 0, 60);
const QColor kDarkShadow(255, 255, 255, 60);
constexpr int kLightShadowStyles[] = {STYLE_LIGHT, STYLE_GREEN, STYLE_CUSTOM};

// The sheet text up to the first NUL byte; none when the file cannot be read.
std::optional<QString> readSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

// Kraft and custom add their rules to the light theme.
bool buildsOnLight(int style)
{
    return style == STYLE_KRAFT || style == STYLE_CUSTOM;
}
}

CQssManager::CQssManager() = default;

CQssManager *CQssManager::instance()
{
    static CQssManager *manager = new CQssManager;
    return manager;
}

void CQssManager::setQssStyle(int style, const QString &path)
{
    const QString common = readSheet(kLoginSheet).value_or(QString());
    const double factor = DPIAdapter::instance()->scale();
    // At a scale of exactly 1 the adaptive rules are left out altogether, so the other sheets must
    // carry the sizes for that case.
    const QString adaptive =
        factor == 1.0 ? QString() : scalePixelSizes(readSheet(kAdaptiveSheet).value_or(QString()), factor);
    const std::optional<QString> own = readSheet(path);
    // Nothing is stored on failure, so a sheet loaded earlier for this style stays in use.
    if (!own) {
        qDebug().noquote() << QStringLiteral("can not open file : ") + path;
        return;
    }
    // Between rules of equal weight the later one wins in a Qt style sheet, so the shared rules
    // can override the theme's own and the scaled sizes override both.
    const QString sheet = *own + common + adaptive;
    // The light sheet is copied in as it is now, so light must be loaded before the themes built
    // on it, and loading it again does not change them. It goes first so that their own rules win.
    m_sheets.insert(style, buildsOnLight(style) ? m_sheets.value(STYLE_LIGHT) + sheet : sheet);
}

void CQssManager::applyStyle(int style)
{
    // Applying the current style again does nothing, even if its sheet was loaded anew in between.
    if (m_sheets.isEmpty() || style == m_currentStyle)
        return;
    // Every style with the dark bit shares the one dark sheet, but the full value is kept as the
    // current style. It must be set before reapply, which reads it.
    if (m_sheets.contains((style & STYLE_DARK) ? int(STYLE_DARK) : style)) {
        m_currentStyle = style;
        reapply();
    }
    // Start-up's tray-icon step is the one that creates the window manager.
    if (CUiManager::exists())
        CUiManager::instance()->cleanCreationScroll();
}

int CQssManager::currentStyle() const { return m_currentStyle; }

QString CQssManager::styleSheet(int style) const { return m_sheets.value(style); }

QString CQssManager::appliedSheet(int style) const
{
    const QString sheet = m_sheets.value((style & STYLE_DARK) ? int(STYLE_DARK) : style);
    // With compositing running the sheet goes out unchanged; without it the windows are opaque and
    // get the frame rules too.
    if (sheet.isEmpty() || CCompositing::instance()->isRunning())
        return sheet;
    const QString frame = readSheet(kFrameSheet).value_or(QString());
    // The colour goes in as text, for example #c9d0db for the light theme.
    return sheet + frame.arg(frameColorFor(style).name());
}

QColor CQssManager::frameColorFor(int style)
{
    const int theme = (style & STYLE_DARK) ? int(STYLE_DARK) : style;
    for (const auto &row : kFrameColors) {
        if (row.style == theme)
            return row.color;
    }
    return kFrameColors[0].color;
}

void CQssManager::reapply()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Both hooks are in place before the sheet is set, so the filter already sees the palette and
    // style changes that this first sheet causes.
    followCompositing();
    watchInputFields();
    app->setStyleSheet(appliedSheet(m_currentStyle));
}

void CQssManager::watchInputFields()
{
    if (m_watchesInputFields)
        return;
    m_watchesInputFields = true;
    // A filter on the application object sees the events of all widgets, including those created
    // later.
    QCoreApplication::instance()->installEventFilter(this);
}

bool CQssManager::eventFilter(QObject *watched, QEvent *event)
{
    // A sheet sets a widget's palette when it polishes the widget, first
    // and again after every change of sheet.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        dimPlaceholder(watched);
    return QObject::eventFilter(watched, event);
}

void CQssManager::dimPlaceholder(QObject *object)
{
    QWidget *field = qobject_cast<QLineEdit *>(object);
    if (!field)
        field = qobject_cast<QTextEdit *>(object);
    if (!field)
        field = qobject_cast<QPlainTextEdit *>(object);
    if (!field)
        return;
    QPalette palette = field->palette();
    bool dimmed = false;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QColor colour = palette.color(group, QPalette::Text);
        // Only a placeholder with exactly the text's colour is changed; one with a colour of its
        // own is kept. This also ends the recursion: setPalette below raises another palette
        // change, and by then the halved alpha makes the two colours differ.
        if (palette.color(group, QPalette::PlaceholderText) != colour)
            continue;
        // Opaque text with alpha 1.0 gives a placeholder with alpha 0.5.
        colour.setAlphaF(colour.alphaF() / 2);
        palette.setColor(group, QPalette::PlaceholderText, colour);
        dimmed = true;
    }
    if (dimmed)
        field->setPalette(palette);
}

void CQssManager::followCompositing()
{
    // Connected once only; a second connection would apply the sheet twice for every change.
    if (m_followsCompositing)
        return;
    m_followsCompositing = true;
    connect(CCompositing::instance(), &CCompositing::changed, this, &CQssManager::reapply);
}

// The widget owns the effect, and Qt deletes the one it replaces. A later change of style does not
// recolour it by itself: updateShadowColor has to be called for each effect.
void CQssManager::setShadow(QWidget *widget, double blur)
{
    if (!widget)
        return;
    auto *effect = new QGraphicsDropShadowEffect(widget);
    effect->setOffset(0, 0);
    effect->setBlurRadius(blur);
    updateShadowColor(effect);
    widget->setGraphicsEffect(effect);
}

void CQssManager::updateShadowColor(QGraphicsDropShadowEffect *effect) const
{
    if (!effect)
        return;
    if (const std::optional<QColor> color = shadowColorFor(m_currentStyle))
        effect->setColor(*color);
}

std::optional<QColor> CQssManager::shadowColorFor(int style)
{
    // The listed styles are compared as whole values before the dark bit is tested.
    for (int light : kLightShadowStyles) {
        if (style == light)
            return kLightShadow;
    }
    if (style & STYLE_DARK)
        return kDarkShadow;
    return std::nullopt;
}

// Copies the text between the matches unchanged and rounds each scaled size down: at a factor of
// 1.5, 13px becomes 19.5 and is written as 19px.
QString CQssManager::scalePixelSizes(const QString &sheet, double factor)
{
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    QString scaled;
    int copied = 0;
    QRegularExpressionMatchIterator matches = pixels.globalMatch(sheet);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        scaled += sheet.midRef(copied, match.capturedStart() - copied);
        scaled += QString::number(int(match.capturedRef(1).toDouble() * factor)) + QLatin1String("px");
        copied = match.capturedEnd();
    }
    // The rest after the last match; a sheet without pixel sizes comes back whole from here.
    return scaled + sheet.midRef(copied);
}
