#include "ui/common/cbasetitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "common/dpiadapter.h"

CBaseTitleBar::CBaseTitleBar(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    connect(m_closeButton, &QPushButton::clicked, this, &CBaseTitleBar::sig_close);
}

CBaseTitleBar::~CBaseTitleBar() = default;

void CBaseTitleBar::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CBaseTitleBar"));
    resize(458, 51);
    setStyleSheet(QString());
    setWindowTitle(tr("Form"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("CommonWidgetTitle"));
    outer->addWidget(background);

    const int margin = qRound(12 * DPIAdapter::instance()->scale());
    auto *row = new QHBoxLayout(background);
    row->setObjectName(QStringLiteral("layoutMain"));
    row->setSpacing(0);
    row->setContentsMargins(margin, 0, margin, 0);

    // The window buttons of the other desktop style stay hidden on this one.
    auto *macButtons = new QHBoxLayout();
    macButtons->setObjectName(QStringLiteral("horizontalLayout_2"));
    macButtons->setSpacing(8);
    macButtons->setContentsMargins(0, 0, 0, 0);
    for (const char *name : {"btnCloseMac", "btnMinMac", "btnMaxMac"}) {
        auto *button = new QPushButton(background);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(12, 12);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        macButtons->addWidget(button);
    }
    row->addLayout(macButtons);

    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_title = new QLabel(background);
    m_title->setObjectName(QStringLiteral("CommonLabelTitle"));
    row->addWidget(m_title);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_closeButton = new QPushButton(background);
    m_closeButton->setObjectName(QStringLiteral("btn_close_popup"));
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setFlat(true);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // Inside a dialog a push button may become the default one, and the first
    // button to take the focus gets Space; neither may close the dialog
    // through its title bar.
    m_closeButton->setAutoDefault(false);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_closeButton);
}

void CBaseTitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
    // The task bar and the window switcher show the window's own title.
    if (QWidget *dialog = window(); dialog != this)
        dialog->setWindowTitle(title);
}
