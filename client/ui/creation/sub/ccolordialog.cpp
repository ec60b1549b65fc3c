/*
 * Builds a frameless text colour dialog and keeps the creation settings in step with what is
 * picked in it. A hue from the strip goes to the square, and the square reports hue, saturation
 * and value to onPicked, which paints the swatch and stores the colour name. Picking, restoring
 * the default and closing all write through setFontColor, which changes the settings in memory and
 * announces it; confirming alone hands them to the job manager. setColor should come before the
 * dialog is used, since it records the state that closing puts back.
 */
#include "ui/creation/sub/ccolordialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/creation/sub/hcolorarea.h"
#include "ui/creation/sub/previewcolorarea.h"
#include "ui/creation/sub/svcolorarea.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kTitleHeight = 46;
const QSize kSize(352, 412);
// At these factors the areas draw larger than the form's fixed sizes.
const QSize kScaledSize(440, 515);

QPushButton *footButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(92, 30);
    button->setCursor(Qt::PointingHandCursor);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press one of
    // them without a click.
    button->setAutoDefault(false);
    return button;
}
}

CColorDialog::CColorDialog(QWidget *parent)
    : QDialog(parent)
    , m_store(CPublicManager::instance())
    , m_jobs(CJobManager::instance())
{
    // The form comes first because the lines below use the background, title bar, areas and
    // buttons it creates.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    CWindowFrame::attach(m_background, kShadowBlur);
    m_titleBar->setTitle(tr("Font Color"));
    connect(m_strip, &HColorArea::hueChangedSignal, m_square, &SVColorArea::hueChangedSlot);
    connect(m_square, &SVColorArea::svChangedSignal, this, &CColorDialog::onPicked);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &CColorDialog::onClose);
    connect(m_confirm, &QPushButton::clicked, this, &CColorDialog::onConfirm);
    connect(m_restore, &QPushButton::clicked, this, &CColorDialog::onRestoreDefault);
    const double scale = DPIAdapter::instance()->scale();
    // Never smaller than the enlarged areas need, so none of them is cut.
    if (qFuzzyCompare(scale, 1.25) || qFuzzyCompare(scale, 1.5))
        setFixedSize(kScaledSize.expandedTo(layout()->minimumSize()));
}

CColorDialog::~CColorDialog() = default;

void CColorDialog::setColor(const QColor &color)
{
    m_initialColor = color;
    // An empty fontColor means no custom colour. Remembering that keeps a later close from storing
    // the shown default as if the author had chosen it.
    m_hadCustomColor = !m_store->userConf.creation.fontColor.isEmpty();
    m_strip->setHue(color.hsvHue());
    // While the flag is up, a pick signalled by the square paints the swatch but leaves the
    // settings alone.
    m_showingGiven = true;
    m_square->setColor(color);
    m_showingGiven = false;
}

void CColorDialog::onPicked(int hue, int saturation, int value)
{
    m_swatch->svChangedSlot(hue, saturation, value);
    if (m_showingGiven)
        return;
    // fromHsv takes hues 0 to 359 and rejects 360, so a hue of 360 from the strip's end wraps to
    // 0, which is the same red.
    setFontColor(QColor::fromHsv(hue % 360, saturation, value).name());
}

void CColorDialog::onConfirm()
{
    m_jobs->setCreationConf(&m_store->userConf.creation, m_store->authorInfo.uid);
    accept();
}

void CColorDialog::onRestoreDefault()
{
    // The dialog stays open and nothing is saved yet: confirming saves the empty name, closing
    // brings the earlier colour back.
    setFontColor(QString());
}

void CColorDialog::onClose()
{
    setFontColor(m_hadCustomColor ? m_initialColor.name() : QString());
    reject();
}

void CColorDialog::setFontColor(const QString &name)
{
    // The name is stored before the signal, so a directly connected slot that reads the settings
    // finds the new colour.
    m_store->userConf.creation.fontColor = name;
    emit changeColor();
}

// The author leaves by confirming or by the title bar, never by a stray Escape.
void CColorDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog answers Escape with reject(), which would skip onClose and leave the last picked
    // colour in the settings.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CColorDialog::buildForm()
{
    setObjectName(QStringLiteral("CColorDialog"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(kSize);
    CFramedForm form(this, QStringLiteral("CColorDialogBg"));
    m_background = form.background();
    auto *column = form.column();
    m_titleBar = form.addTitleBar(kTitleHeight);

    const double scale = DPIAdapter::instance()->scale();
    auto *areas = new QHBoxLayout;
    areas->setSpacing(8);
    areas->setContentsMargins(0, 12, 0, 0);
    areas->addStretch();
    auto *squareColumn = new QVBoxLayout;
    squareColumn->setContentsMargins(0, 2, 0, 2);
    m_square = new SVColorArea(m_background);
    m_square->setObjectName(QStringLiteral("svColorWgt"));
    // The areas grow with the scale, the foot does not: at 1.25 the square is 320 by 320 and the
    // strip 36 by 337, fractions dropped.
    m_square->setFixedSize(int(scale * 256), int(scale * 256));
    squareColumn->addWidget(m_square);
    areas->addLayout(squareColumn);
    m_strip = new HColorArea(m_background);
    m_strip->setObjectName(QStringLiteral("hColorWgt"));
    m_strip->setFixedSize(int(scale * 29), int(scale * 270));
    areas->addWidget(m_strip);
    areas->addStretch();
    column->addLayout(areas);
    column->addStretch();

    auto *foot = new QHBoxLayout;
    foot->setSpacing(20);
    foot->setContentsMargins(20, 0, 20, 20);
    m_swatch = new PreviewColorArea(m_background);
    m_swatch->setObjectName(QStringLiteral("widgetPreview"));
    m_swatch->setFixedSize(30, 30);
    foot->addWidget(m_swatch);
    foot->addStretch();
    m_confirm = footButton("btnConfirm", QStringLiteral("确认"), m_background);
    m_restore = footButton("btnRe", QStringLiteral("恢复默认"), m_background);
    foot->addWidget(m_confirm);
    foot->addWidget(m_restore);
    column->addLayout(foot);
}
