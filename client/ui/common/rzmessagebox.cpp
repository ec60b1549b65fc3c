/*
 * Builds a frameless box of fixed width whose height follows its text, and turns the way it is
 * closed into the result of exec(). The constructor lays out the form first and then sets up the
 * window around it; buttons are added afterwards and kept in one of two containers, by standard
 * value or by position. A click looks its button up there and ends the dialog with the key or the
 * index. The static functions create a box, fill it, run it and delete it, so their callers see
 * only the result.
 */
#include "ui/common/rzmessagebox.h"

#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {

// The captions are stored untranslated; standardCaption() translates them on use, in the language
// then installed.
struct StandardCaption
{
    QMessageBox::StandardButton button;
    const char *caption;
};

// The standard buttons that have a caption; the others are never added.
const StandardCaption kStandardCaptions[] = {
    {QMessageBox::Ok, QT_TRANSLATE_NOOP("RzMessageBox", "OK")},
    {QMessageBox::Save, QT_TRANSLATE_NOOP("RzMessageBox", "Save")},
    {QMessageBox::Open, QT_TRANSLATE_NOOP("RzMessageBox", "Open")},
    {QMessageBox::Yes, QT_TRANSLATE_NOOP("RzMessageBox", "Yes")},
    {QMessageBox::No, QT_TRANSLATE_NOOP("RzMessageBox", "No")},
    {QMessageBox::Close, QT_TRANSLATE_NOOP("RzMessageBox", "Close")},
    {QMessageBox::Cancel, QT_TRANSLATE_NOOP("RzMessageBox", "Cancel")},
    {QMessageBox::Discard, QT_TRANSLATE_NOOP("RzMessageBox", "Discard")},
    {QMessageBox::Help, QT_TRANSLATE_NOOP("RzMessageBox", "Help")},
    {QMessageBox::Apply, QT_TRANSLATE_NOOP("RzMessageBox", "Apply")},
    {QMessageBox::Reset, QT_TRANSLATE_NOOP("RzMessageBox", "Reset")},
};

constexpr int kBoxWidth = 380;
constexpr int kBoxHeight = 180;
constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 30;
constexpr int kRejectResult = -1;

} // namespace

RzMessageBox::RzMessageBox(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setUpWindow();
}

// The layout has no place for a picture, so the icon kind does not change
// the look; question() and warning() differ only in the kind they pass.
RzMessageBox::RzMessageBox(int iconKind, const QString &title, const QString &text, QWidget *parent)
    : RzMessageBox(parent)
{
    Q_UNUSED(iconKind)
    setTitle(title);
    setText(text);
}

RzMessageBox::~RzMessageBox() = default;

void RzMessageBox::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("RzMessageBox"));
    resize(kBoxWidth, kBoxHeight);
    setMinimumSize(kBoxWidth, kBoxHeight);
    setMaximumSize(kBoxWidth, kBoxHeight);
    setWindowTitle(tr("Dialog"));

    CFramedForm form(this, QStringLiteral("MessageBoxBg"));
    m_background = form.background();
    auto *backgroundLayout = form.column();
    m_titleBar = form.addTitleBar(38, QStringLiteral("widgetTitleBar"));
    m_titleBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *content = new QWidget(m_background);
    content->setObjectName(QStringLiteral("widgetContent"));
    backgroundLayout->addWidget(content);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    m_label = new QLabel(content);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_label->setMinimumWidth(320);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMargin(5);
    // The texts carry book and chapter names as authors typed them.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(tr("TextLabel"));
    contentLayout->addWidget(m_label, 0, Qt::AlignHCenter);

    m_buttonLayout = new QHBoxLayout();
    m_buttonLayout->setObjectName(QStringLiteral("buttonLayout"));
    m_buttonLayout->setSpacing(15);
    // -1 keeps the style's own left margin.
    m_buttonLayout->setContentsMargins(-1, 0, 20, 20);
    // The stretch comes first, so the buttons appended after it are pushed to the right.
    m_buttonLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    contentLayout->addLayout(m_buttonLayout);
}

void RzMessageBox::setUpWindow()
{
    auto *frameless = new NcFramelessHelper(this);
    frameless->setMovable(true);
    // The box has a fixed size, so its borders must not resize it or show resize cursors.
    frameless->setResizable(false);
    frameless->attachWidget(this);

    setAttribute(Qt::WA_TranslucentBackground);
    // The flags are added to the current ones, which keeps the frameless flag that attachWidget()
    // has just set.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::NoDropShadowWindowHint);

    CWindowFrame::attach(
        m_background,
        [this] {
            // Made anew on each call, because the widget deletes its effect when another or none
            // is set.
            auto *shadow = new QGraphicsDropShadowEffect(this);
            shadow->setOffset(0, 0);
            shadow->setColor(QColor(0, 0, 0, 42));
            shadow->setBlurRadius(20);
            m_background->setGraphicsEffect(shadow);
        },
        [this] { m_background->setGraphicsEffect(nullptr); });

    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &RzMessageBox::reject);
}

void RzMessageBox::setTitle(const QString &title)
{
    m_titleBar->setTitle(title);
}

void RzMessageBox::setText(const QString &text)
{
    m_label->setText(text);
    fitHeightToText();
}

// The box keeps its width; a text that needs more lines than the label has
// room for makes it taller, up to the screen, instead of being cut off. The
// font comes from the theme sheets, so the box is polished before measuring.
void RzMessageBox::fitHeightToText()
{
    ensurePolished();
    // Measuring starts from the base height, so a shorter text can also shrink a box that an
    // earlier one made taller.
    setFixedHeight(kBoxHeight);
    // Applies the new size to the label at once; the lines below would otherwise read its old
    // width and height.
    layout()->activate();
    const int missing = m_label->heightForWidth(m_label->width()) - m_label->height();
    if (missing <= 0)
        return;
    const QScreen *shownOn = screen();
    const int screenHeight = shownOn ? shownOn->availableGeometry().height() : kBoxHeight;
    // If the label is 90 high and the text needs 130, 40 are missing and the box becomes 220. The
    // inner qMax() keeps the upper limit from falling below the lower one on a very low screen.
    setFixedHeight(qBound(kBoxHeight, kBoxHeight + missing, qMax(kBoxHeight, screenHeight)));
}

QLabel *RzMessageBox::textLabel() const
{
    return m_label;
}

// Common to both kinds of button; the caller must file the result in its container, or
// onButtonClicked() will not know it and answers -1.
QPushButton *RzMessageBox::createButton(const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setObjectName(isNegativeCaption(caption) ? QStringLiteral("btnCancel")
                                                     : QStringLiteral("btnConfirm"));
    connect(button, &QPushButton::clicked, this, &RzMessageBox::onButtonClicked);
    m_buttonLayout->addWidget(button);
    return button;
}

QPushButton *RzMessageBox::addButton(const QString &caption)
{
    // An empty caption takes no position: with an empty first and a filled second caption, the
    // second button has index 0.
    if (caption.isEmpty())
        return nullptr;
    QPushButton *button = createButton(caption);
    m_customButtons.append(button);
    return button;
}

void RzMessageBox::addButton(QMessageBox::StandardButton button)
{
    const QString caption = standardCaption(button);
    if (caption.isEmpty())
        return;
    m_standardButtons.insert(button, createButton(caption));
}

QString RzMessageBox::standardCaption(QMessageBox::StandardButton button) const
{
    for (const StandardCaption &entry : kStandardCaptions) {
        if (entry.button == button)
            return tr(entry.caption);
    }
    return QString();
}

bool RzMessageBox::isNegativeCaption(const QString &caption) const
{
    // Compares with the translated words, so a caller's own caption counts only if it matches the
    // current translation exactly.
    return caption == tr("No") || caption == tr("Cancel") || caption == tr("Discard");
}

void RzMessageBox::makeDefault(QPushButton *button)
{
    button->setDefault(true);
    button->setFocus(Qt::OtherFocusReason);
}

void RzMessageBox::setDefaultButton(QMessageBox::StandardButton button)
{
    // A button that was not added yields null and leaves the default unchanged, so this call must
    // follow addButton().
    QPushButton *found = m_standardButtons.value(button);
    if (found)
        makeDefault(found);
}

void RzMessageBox::setDefaultCaptionButton(int index)
{
    if (index < 0 || index >= m_customButtons.size())
        return;
    makeDefault(m_customButtons.at(index));
}

int RzMessageBox::information(QWidget *parent, const QString &title, const QString &text,
                              int buttons, int defaultButton)
{
    QPointer<RzMessageBox> box = new RzMessageBox(1, title, text, parent);
    // Takes the flags from the lowest bit up, so the row's order follows the values of the enum,
    // not the caption table or the caller: Yes (0x4000) stands before No (0x10000).
    for (int bit = QMessageBox::Ok; bit <= QMessageBox::RestoreDefaults; bit <<= 1) {
        if (buttons & bit)
            box->addButton(static_cast<QMessageBox::StandardButton>(bit));
    }
    box->setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    const int result = box->exec();
    // exec() runs an event loop in which the parent may be destroyed together with the box; the
    // QPointer is then null and the delete does nothing.
    delete box;
    return result;
}

int RzMessageBox::askWithCaptions(int iconKind, QWidget *parent, const QString &title, const QString &text,
                                  const QString &first, const QString &second, int defaultIndex)
{
    QPointer<RzMessageBox> box = new RzMessageBox(iconKind, title, text, parent);
    box->addButton(first);
    box->addButton(second);
    box->setDefaultCaptionButton(defaultIndex);
    const int result = box->exec();
    delete box;
    return result;
}

int RzMessageBox::question(QWidget *parent, const QString &title, const QString &text,
                           const QString &first, const QString &second, int defaultIndex)
{
    return askWithCaptions(1, parent, title, text, first, second, defaultIndex);
}

int RzMessageBox::warning(QWidget *parent, const QString &title, const QString &text,
                          const QString &first, const QString &second, int defaultIndex)
{
    return askWithCaptions(2, parent, title, text, first, second, defaultIndex);
}

void RzMessageBox::onButtonClicked()
{
    auto *sender = qobject_cast<QPushButton *>(QObject::sender());
    for (auto it = m_standardButtons.cbegin(); it != m_standardButtons.cend(); ++it) {
        if (it.value() == sender) {
            done(it.key());
            return;
        }
    }
    const int index = m_customButtons.indexOf(sender);
    done(index >= 0 ? index : kRejectResult);
}

void RzMessageBox::keyPressEvent(QKeyEvent *event)
{
    // QDialog would call reject() for Escape, which gives -1 here instead of kEscapeResult.
    if (event->key() == Qt::Key_Escape) {
        done(kEscapeResult);
        return;
    }
    QDialog::keyPressEvent(event);
}

void RzMessageBox::showEvent(QShowEvent *event)
{
    // The theme or a caller's restyling of the label may have changed the font.
    fitHeightToText();
    QDialog::showEvent(event);
}

void RzMessageBox::closeEvent(QCloseEvent *event)
{
    // Must come first: it hides the box, and the base class calls reject() only for a box still
    // visible, which would replace the result with -1.
    done(kEscapeResult);
    QDialog::closeEvent(event);
}

void RzMessageBox::reject()
{
    // The base class would end with 0, which is also the index of the first caption button.
    done(kRejectResult);
}
