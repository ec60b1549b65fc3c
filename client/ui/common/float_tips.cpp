#include "ui/common/float_tips.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QSize kSmallestSize(78, 36);
// The bubble's tail below the text, and the room kept around the text.
constexpr int kTailHeight = 5;
constexpr int kSideRoom = 10;
constexpr int kLineRoom = 6;

} // namespace

Float_Tips::Float_Tips(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

Float_Tips::~Float_Tips() = default;

void Float_Tips::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Float_Tips"));
    resize(kSmallestSize);
    setMinimumSize(kSmallestSize);
    setMaximumSize(kSmallestSize);
    setWindowTitle(tr("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Float_Tips_Bg"));
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, kTailHeight);

    m_label = new QLabel(background);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(tr("TextLabel"));
    row->addWidget(m_label);
}

// The theme sheets choose the font, larger at a screen factor above 1: the
// bubble grows past its usual size where the text in that font needs it.
void Float_Tips::setText(const QString &text)
{
    m_label->setText(text);
    m_label->ensurePolished();
    const QFontMetrics metrics = m_label->fontMetrics();
    const QSize needed(metrics.horizontalAdvance(text) + 2 * kSideRoom,
                       metrics.height() + kTailHeight + 2 * kLineRoom);
    setFixedSize(kSmallestSize.expandedTo(needed));
}
