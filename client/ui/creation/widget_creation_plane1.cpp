/*
 * Builds a frameless popup of fixed size around one list view, whose model and delegate are both
 * made for the kToolsPanel items. Each hide is stamped with the time, so that the code opening the
 * popup can tell a fresh click from the one that just closed it.
 */
#include "ui/creation/widget_creation_plane1.h"

#include <QListView>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/itemdata.h"
#include "ui/common/cwindowframe.h"
#include "ui/creation/creationcontrolitemdelegate.h"
#include "ui/creation/creationcontrolitemmodel.h"

Widget_Creation_Plane1::Widget_Creation_Plane1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Plane1"));
    // The rows are drawn at the screen factor; an unscaled panel would clip them.
    const double factor = DPIAdapter::instance()->scale();
    // The cast drops fractions: a factor of 1.5 gives 360 by 852.
    setFixedSize(int(240 * factor), int(568 * factor));
    setWindowTitle(tr("Form"));
    setStyleSheet(QString());
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_creation_plane1"));
    background->setStyleSheet(QString());
    outer->addWidget(background);
    auto *inner = new QVBoxLayout(background);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(14, 20, 14, 14);
    m_list = new QListView(background);
    m_list->setObjectName(QStringLiteral("creation_plane1_listview"));
    inner->addWidget(m_list);

    setAttribute(Qt::WA_TranslucentBackground);
    // Qt::Popup makes Qt close the panel on a press outside it, which also ends in hideEvent.
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // The panel's picture draws its own edge; without compositing its
    // rounded corners get the opaque frame.
    CWindowFrame::attach(background, [] {}, [] {});
    m_model = new CreationControlItemModel(T_ItemData::kToolsPanel, this);
    m_delegate = new CreationControlItemDelegate(T_ItemData::kToolsPanel, m_list);
    m_delegate->serve(m_model);
    m_list->setSpacing(int(6 * factor));
    // Only the background is passed, because the panel's own fixed size already includes the
    // factor.
    DPIAdapter::instance()->scaleWidget(background);
    m_list->setModel(m_model);
}

Widget_Creation_Plane1::~Widget_Creation_Plane1() = default;

void Widget_Creation_Plane1::hideEvent(QHideEvent *event)
{
    // Stamped here, the time covers hides by code as well as those by an outside press.
    m_lastHideMs = currentTimeMs();
    QWidget::hideEvent(event);
}
