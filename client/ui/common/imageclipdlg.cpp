/*
 * Runs the dialog in which a picture is framed and the framed part is stored as a file. The
 * constructor builds the form and passes the clip type to the clip area; setImage() then hands
 * over the picture and remembers its suffix. Confirming takes the cut from the clip area, encodes
 * it in memory, names it by its MD5 and writes it, and the dialog is accepted once the file is in
 * place. A step that fails shows a short tip and leaves the dialog open. The mouse handlers let
 * the title bar drag the window, which has no system frame.
 */
#include "ui/common/imageclipdlg.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "ui/common/bordershadow.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/imagecliphelper.h"
#include "ui/common/widget_clienttips.h"

namespace {

// A picture in a format the image library can only read (GIF) is kept as PNG.
const QString kFallbackSuffix = QStringLiteral("png");
constexpr int kTipsMs = 1000;

} // namespace

ImageClipDlg::ImageClipDlg(QWidget *parent, int clipType)
    : QDialog(parent)
    , m_clipType(clipType)
{
    // Has to come first: the lines below use the background, title bar and clip area that it
    // creates.
    buildForm();
    // Has to precede setImage(), which picks the size of the starting frame by clip type.
    m_clipArea->setClipType(clipType);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    CWindowFrame::attach(
        m_background,
        [this] {
            auto *shadow = new BorderShadow(this);
            shadow->setRadius(6);
            shadow->installOn(this);
        },
        [this] { BorderShadow::removeFrom(this); });
    m_titleBar->setTitle(tr("Clip image"));
    DPIAdapter::instance()->scaleWidget(m_background);

    m_tips = new Widget_ClientTips(this);
    m_tips->hide();

    connect(m_confirm, &QPushButton::clicked, this, &ImageClipDlg::onConfirm);
    connect(m_cancel, &QPushButton::clicked, this, &ImageClipDlg::reject);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &ImageClipDlg::reject);
}

ImageClipDlg::~ImageClipDlg() = default;

void ImageClipDlg::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ImageClipDlg"));
    setFixedSize(600, 560);
    setWindowTitle(tr("Dialog"));

    CFramedForm form(this, QStringLiteral("CommonWidgetBg"));
    m_background = form.background();
    auto *column = form.column();
    column->setSpacing(20);
    column->setContentsMargins(0, 0, 0, 20);
    m_titleBar = form.addTitleBar(44);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *clipRow = new QHBoxLayout();
    clipRow->setObjectName(QStringLiteral("horizontalLayout"));
    clipRow->setContentsMargins(-1, -1, -1, 40);
    m_clipArea = new ImageClipHelper(m_background);
    m_clipArea->setObjectName(QStringLiteral("widgetClip"));
    m_clipArea->setFixedSize(300, 300);
    clipRow->addWidget(m_clipArea);
    column->addLayout(clipRow);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttonRow->setSpacing(20);
    buttonRow->setContentsMargins(0, -1, 20, -1);
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_confirm = new QPushButton(tr("使用"), m_background);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_confirm->setFixedSize(92, 30);
    buttonRow->addWidget(m_confirm);
    m_cancel = new QPushButton(tr("取消"), m_background);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setFixedSize(92, 30);
    buttonRow->addWidget(m_cancel);
    column->addLayout(buttonRow);
}

void ImageClipDlg::setImage(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists())
        m_suffix = file.suffix();
    m_clipArea->setImage(path);
}

QString ImageClipDlg::savedPath() const
{
    return m_savedPath;
}

ImageClipHelper *ImageClipDlg::clipArea() const
{
    return m_clipArea;
}

QString ImageClipDlg::clipFolder() const
{
    // Type 1 goes to the head image folder, and any other value to the book folder.
    return appDataPath() + (m_clipType == 1 ? kHeadImageDir : kBookImageDir);
}

QString ImageClipDlg::writtenSuffix() const
{
    // The lookup is in lower case because Qt lists its formats that way, while the returned suffix
    // keeps its own case: "JPG" is found as "jpg" and stays "JPG". No suffix, as before
    // setImage(), gives PNG.
    const QByteArray format = m_suffix.toLower().toLocal8Bit();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return kFallbackSuffix;
    return m_suffix;
}

void ImageClipDlg::onConfirm()
{
    // Null when no picture could be loaded or the frame has no area.
    const QImage cut = m_clipArea->clippedImage();
    if (cut.isNull()) {
        refuse(tr("The clip frame is empty"));
        return;
    }
    const QString folder = clipFolder();
    if (!QDir().mkpath(folder)) {
        refuse(tr("The picture could not be saved"));
        return;
    }
    const QString suffix = writtenSuffix();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding goes to memory because the file name depends on the finished bytes. If nothing was
    // encoded, the empty array is caught before the file is opened.
    QPixmap::fromImage(cut).save(&buffer, suffix.toLocal8Bit().constData());
    // The bytes are written as encoded, so the file's MD5 is its name.
    const QString path = folder + md5Hex(bytes) + QLatin1Char('.') + suffix;
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves no
    // partial picture under the final name. The conditions run left to right and must stay in this
    // order: open, write, commit.
    QSaveFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        refuse(tr("The picture could not be saved"));
        return;
    }
    // Set after the commit, so a failed save does not change what savedPath() returns.
    m_savedPath = path;
    accept();
}

void ImageClipDlg::refuse(const QString &text)
{
    m_tips->showTips(text, 0, kTipsMs);
    // Centred after showTips(), so that the width used is the one the tip has with its new text: a
    // 200 wide tip in a 600 wide dialog lands at x 200.
    m_tips->move((width() - m_tips->width()) / 2, int(66 * DPIAdapter::instance()->scale()));
}

void ImageClipDlg::mousePressEvent(QMouseEvent *event)
{
    // The title bar's area is mapped to dialog coordinates, the ones event->pos() uses.
    const QRect titleArea(m_titleBar->mapTo(this, QPoint(0, 0)), m_titleBar->size());
    if (event->button() != Qt::LeftButton || !titleArea.contains(event->pos())) {
        QDialog::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // The pointer's distance from the window corner stays fixed during a drag: grabbed at (510,
    // 320) with the window at (500, 300) it is (10, 20), so a pointer at (530, 330) puts the
    // window at (520, 310).
    m_dragOffset = event->globalPos() - frameGeometry().topLeft();
}

void ImageClipDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPos() - m_dragOffset);
}

void ImageClipDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
