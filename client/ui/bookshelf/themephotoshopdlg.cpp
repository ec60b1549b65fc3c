/*
 * Lets the author try a graphics effect on a small preview of a picture and writes the full-size
 * result as a PNG. The effect object on the preview label is the state that ties it together: a
 * button press replaces it, the slider handlers adjust it, and saving reads its parameters back. A
 * path has to be set before saving, because the picture is loaded afresh from that path for
 * rendering. An unreadable picture or a failed write ends in an error text, and the dialog stays
 * open.
 */
#include "ui/bookshelf/themephotoshopdlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cbusycursor.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr double kStartOpacity = 0.9;
constexpr double kStartBlur = 1.0;
constexpr double kStartStrength = 0.1;
const QColor kColourVeil(0, 0, 0, 100);

// A path inside a style sheet's quoted url(): the quote and the backslash
// escaped, so no file name can end the value early.
QString quotedUrl(const QString &path)
{
    // The backslash has to be escaped first. A name like a"b becomes a\"b; in the other order the
    // backslash added for the quote would itself be doubled, and the quote would end the value
    // after all.
    QString escaped = path;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("border-image:url(\"%1\");").arg(escaped);
}
}

ThemePhotoshopDlg::ThemePhotoshopDlg(QWidget *parent)
    : QDialog(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    // The form comes first, since the frame, the title bar and the connections below use the
    // widgets it creates. The sliders also get their starting values there, before valueChanged is
    // connected, so those values reach no handler.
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
    connect(m_effects, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonPressed), this,
            &ThemePhotoshopDlg::switchEffect);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &ThemePhotoshopDlg::save);
    // Each slider handler casts the preview's current effect to its own kind and does nothing when
    // another effect, or none, is installed. This slider counts transparency, so 20 gives an
    // opacity of 0.8 and 99 gives 0.01.
    connect(m_opacity, &QSlider::valueChanged, this, [this](int value) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(previewEffect()))
            effect->setOpacity(1.0 - value / 100.0);
    });
    connect(m_blur, &QSlider::valueChanged, this, [this](int value) {
        if (auto *effect = qobject_cast<QGraphicsBlurEffect *>(previewEffect()))
            effect->setBlurRadius(value);
    });
    connect(m_colour, &QSlider::valueChanged, this, [this](int value) {
        if (auto *effect = qobject_cast<QGraphicsColorizeEffect *>(previewEffect()))
            effect->setStrength(value / 100.0);
    });
}

ThemePhotoshopDlg::~ThemePhotoshopDlg() = default;

// Widget_Bookshelf::changeSkin spells out the same path to show the picture, so the two have to
// change together.
QString ThemePhotoshopDlg::themePicturePath()
{
    return appDirPath() + QStringLiteral("/data/img/theme.png");
}

QSlider *ThemePhotoshopDlg::newSlider(const QString &name, int minimum, int maximum, int page, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, m_background);
    slider->setObjectName(name);
    slider->setFixedHeight(24);
    // The range goes before the value, because a slider clamps its value to the range in force.
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(page);
    slider->setValue(value);
    // Hidden at first, as no effect is active; showOnlySlider brings up the one that belongs to
    // the pressed button.
    slider->hide();
    return slider;
}

void ThemePhotoshopDlg::buildForm()
{
    setObjectName(QStringLiteral("ThemePhotoshopDlg"));
    setFixedSize(400, 540);
    CFramedForm form(this, QStringLiteral("ThemePhotoshopBg"));
    m_background = form.background();
    auto *column = form.column();
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(12);
    m_titleBar = form.addTitleBar(46);

    m_preview = new QLabel(m_background);
    m_preview->setObjectName(QStringLiteral("labelPreview"));
    m_preview->setFixedSize(308, 172);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto *title = new QLabel(tr("图片效果"), m_background);
    title->setObjectName(QStringLiteral("labelTitle"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(36, 0, 36, 0);
    titleRow->addWidget(title);
    column->addLayout(titleRow);

    auto *effectRow = new QHBoxLayout;
    effectRow->setContentsMargins(36, 0, 36, 0);
    effectRow->setSpacing(16);
    m_effects = new QButtonGroup(this);
    m_effects->setObjectName(QStringLiteral("buttonGroup"));
    const QPair<const char *, QString> effects[] = {
        {"btnOriginal", tr("原图")}, {"btnOpacity", tr("透明")}, {"btnBlur", tr("模糊")}, {"btnColor", tr("颜色")}};
    // Ids count up in array order, so the entries have to follow the Effect enum: the third one,
    // btnBlur, gets 2, which switchEffect reads as Blur.
    int id = Original;
    for (const auto &entry : effects) {
        auto *button = new QPushButton(entry.second, m_background);
        button->setObjectName(QLatin1String(entry.first));
        button->setCheckable(true);
        button->setFixedSize(50, 20);
        button->setCursor(Qt::PointingHandCursor);
        // Push buttons in a dialog are auto-default otherwise, and Return could then press an
        // effect button.
        button->setAutoDefault(false);
        effectRow->addWidget(button);
        m_effects->addButton(button, id++);
    }
    effectRow->addStretch(1);
    // Checking by code emits no press, so switchEffect does not run. The preview without effect
    // and the hidden sliders already match Original.
    m_effects->button(Original)->setChecked(true);
    column->addLayout(effectRow);

    auto *sliders = new QVBoxLayout;
    sliders->setContentsMargins(36, 0, 36, 0);
    m_opacity = newSlider(QStringLiteral("sliderOpacity"), 1, 99, 10, 20);
    m_blur = newSlider(QStringLiteral("sliderBlur"), 1, 20, 1, 1);
    m_colour = newSlider(QStringLiteral("sliderColor"), 1, 99, 1, 80);
    for (QSlider *slider : {m_opacity, m_blur, m_colour})
        sliders->addWidget(slider);
    column->addLayout(sliders);
    m_error = new QLabel(m_background);
    m_error->setObjectName(QStringLiteral("labelError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    column->addWidget(m_error);
    column->addStretch(1);

    m_cancel = new QPushButton(tr("取消"), m_background);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_confirm = new QPushButton(tr("保存"), m_background);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    form.addButtonRow({m_cancel, m_confirm});
}

void ThemePhotoshopDlg::setImage(const QString &path)
{
    m_path = path;
    // A border image is stretched over the label whatever the picture's proportions. It serves the
    // preview only; renderedImage loads the picture from m_path.
    m_preview->setStyleSheet(quotedUrl(path));
    m_error->clear();
}

QGraphicsEffect *ThemePhotoshopDlg::previewEffect() const
{
    return m_preview->graphicsEffect();
}

// Null matches none of the sliders and so hides all three.
void ThemePhotoshopDlg::showOnlySlider(QSlider *slider)
{
    for (QSlider *each : {m_opacity, m_blur, m_colour})
        each->setVisible(each == slider);
}

// Each press starts its effect afresh; moving the slider to 1 then counts
// as a slider change where it stood elsewhere.
void ThemePhotoshopDlg::switchEffect(QAbstractButton *button)
{
    switch (m_effects->id(button)) {
    case Opacity: {
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(kStartOpacity);
        // The label takes ownership of the new effect and deletes the one it had, so pointers from
        // an earlier previewEffect call are no longer valid after a switch.
        m_preview->setGraphicsEffect(effect);
        // The effect must be installed before this, because the slider's handler looks it up on
        // the preview. setValue emits only on a change: coming from 20, the handler takes the
        // opacity from 0.9 to 0.99, while a slider already at 1 leaves it at 0.9.
        m_opacity->setValue(1);
        showOnlySlider(m_opacity);
        return;
    }
    case Blur: {
        auto *effect = new QGraphicsBlurEffect(this);
        effect->setBlurRadius(kStartBlur);
        m_preview->setGraphicsEffect(effect);
        // The start radius and the slider value are both 1, so the result is the same whether or
        // not the handler runs.
        m_blur->setValue(1);
        showOnlySlider(m_blur);
        return;
    }
    case Colour: {
        auto *effect = new QGraphicsColorizeEffect(this);
        effect->setColor(kColourVeil);
        effect->setStrength(kStartStrength);
        m_preview->setGraphicsEffect(effect);
        // Coming from 80, the handler takes the strength from 0.1 to 0.01; a slider already at 1
        // leaves it at 0.1.
        m_colour->setValue(1);
        showOnlySlider(m_colour);
        return;
    }
    default:
        m_preview->setGraphicsEffect(nullptr);
        showOnlySlider(nullptr);
        return;
    }
}

// An item of a scene owns its effect, so the picture gets one like the
// preview's rather than the preview's own.
QGraphicsEffect *ThemePhotoshopDlg::copyOfEffect() const
{
    // The copies have no parent, so the caller owns the result until it gives it to an item or
    // deletes it. Null stands for a preview without effect.
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(previewEffect())) {
        auto *copy = new QGraphicsOpacityEffect;
        copy->setOpacity(opacity->opacity());
        return copy;
    }
    if (auto *blur = qobject_cast<QGraphicsBlurEffect *>(previewEffect())) {
        auto *copy = new QGraphicsBlurEffect;
        copy->setBlurRadius(blur->blurRadius());
        return copy;
    }
    if (auto *colour = qobject_cast<QGraphicsColorizeEffect *>(previewEffect())) {
        auto *copy = new QGraphicsColorizeEffect;
        copy->setColor(colour->color());
        copy->setStrength(colour->strength());
        return copy;
    }
    return nullptr;
}

QImage ThemePhotoshopDlg::renderedImage() const
{
    const QImage picture(m_path);
    QGraphicsEffect *effect = copyOfEffect();
    // Without an effect the loaded picture is already the result. An unreadable picture goes back
    // as a null image, and the copy made for it is deleted here because no item will take it.
    if (picture.isNull() || !effect) {
        delete effect;
        return picture;
    }
    QGraphicsScene scene;
    auto *item = scene.addPixmap(QPixmap::fromImage(picture));
    // The item takes the effect and the scene owns the item, so both are freed with the local
    // scene.
    item->setGraphicsEffect(effect);
    QImage result(picture.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The clear ground also keeps the transparency that the
    // opacity effect produces.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    const QRectF area(0, 0, picture.width(), picture.height());
    // Equal source and target rectangles keep the scale at 1, so a 1920 by 1080 picture is drawn
    // pixel for pixel, and what a blur spreads past its edges is cut off.
    scene.render(&painter, area, area, Qt::KeepAspectRatio);
    return result;
}

// What the author had stays until the new picture is whole on disk.
void ThemePhotoshopDlg::save()
{
    const CBusyCursor busy;
    const QString target = themePicturePath();
    // QSaveFile does not create folders. A failure here is not tested, as it shows up when the
    // file is opened.
    QDir().mkpath(QFileInfo(target).path());
    const QImage image = renderedImage();
    if (image.isNull()) {
        m_error->setText(tr("The picture could not be read."));
        return;
    }
    QSaveFile file(target);
    // The data goes to a temporary file that replaces the target only in commit. The chain stops
    // at the first failure, so a half-encoded picture is never committed and is dropped with the
    // QSaveFile.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        m_error->setText(tr("The theme picture could not be saved: %1").arg(file.errorString()));
        return;
    }
    accept();
}
