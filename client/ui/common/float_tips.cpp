#include "ui/common/float_tips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    resize(78, 36);
    setMinimumSize(78, 36);
    setMaximumSize(78, 36);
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
    row->setContentsMargins(0, 0, 0, 5);

    m_label = new QLabel(background);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(tr("TextLabel"));
    row->addWidget(m_label);
}

void Float_Tips::setText(const QString &text)
{
    m_label->setText(text);
}
