/*
 * Builds a frameless popup list for the kFocusPanel items and keeps its check mark in step with
 * what was pressed. Presses come back through the shared CUiManager signal rather than from the
 * list itself, and the slot marks the matching row in the model. Hiding records the time and then
 * announces the close.
 */
#include "ui/creation/widget_creation_plane3.h"

#include <QListView>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/itemdata.h"
#include "manager/cuimanager.h"
#include "ui/common/cwindowframe.h"
#include "ui/creation/creationcontrolitemdelegate.h"
#include "ui/creation/creationcontrolitemmodel.h"

namespace {
// Each side is rounded on its own: at a scale of 1.25 a margin of 14 becomes 17.5 and is set to
// 18. Calling it twice on one layout would scale the margins twice.
void scaleMargins(QLayout *layout, double scale)
{
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(qRound(m.left() * scale), qRound(m.top() * scale), qRound(m.right() * scale),
                               qRound(m.bottom() * scale));
}
}

Widget_Creation_Plane3::Widget_Creation_Plane3(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Plane3"));
    // The rows are drawn at the screen factor; an unscaled panel would clip them.
    const double factor = DPIAdapter::instance()->scale();
    // The size is truncated, not rounded: a factor of 1.25 gives 192 by 217.
    setFixedSize(int(154 * factor), int(174 * factor));
    setWindowTitle(tr("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_creation_plane3"));
    outer->addWidget(background);
    auto *main = new QVBoxLayout(background);
    main->setObjectName(QStringLiteral("layoutMain"));
    main->setSpacing(0);
    main->setContentsMargins(14, 14, 14, 26);
    auto *listLayout = new QVBoxLayout;
    listLayout->setObjectName(QStringLiteral("layoutList"));
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(0, 12, 0, 0);
    main->addLayout(listLayout);
    m_list = new QListView(background);
    m_list->setObjectName(QStringLiteral("creation_plane3_listview"));
    listLayout->addWidget(m_list);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // The panel's picture draws its own edge; without compositing its
    // rounded corners get the opaque frame.
    CWindowFrame::attach(background, [] {}, [] {});
    m_model = new CreationControlItemModel(T_ItemData::kFocusPanel, this);
    m_delegate = new CreationControlItemDelegate(T_ItemData::kFocusPanel, m_list);
    m_delegate->serve(m_model);
    m_list->setSpacing(int(4 * factor));
    // Nested layouts keep separate margins, so each needs its own call. At 1.5 the list's top
    // margin goes from 12 to 18 and the outer bottom one from 26 to 39.
    scaleMargins(listLayout, factor);
    scaleMargins(main, factor);
    m_list->setModel(m_model);
    m_ui = CUiManager::instance();
    connect(m_ui, &CUiManager::sig_Creation_Btn_Press, this, &Widget_Creation_Plane3::on_Creation_Btn_Press);
}

Widget_Creation_Plane3::~Widget_Creation_Plane3() = default;

// The manager's signal is not limited to this panel, so a null item or one from another panel
// leaves the mark where it is.
void Widget_Creation_Plane3::on_Creation_Btn_Press(T_ItemData *pItem)
{
    if (m_model && pItem && pItem->panel == T_ItemData::kFocusPanel)
        m_model->markOnly(pItem->id);
}

void Widget_Creation_Plane3::hideEvent(QHideEvent *event)
{
    // The time is stored before sigClose goes out, so a slot that reads lastHideMs gets this hide
    // and not the previous one.
    m_lastHideMs = currentTimeMs();
    emit sigClose();
    QWidget::hideEvent(event);
}
