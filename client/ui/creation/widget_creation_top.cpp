#include "ui/creation/widget_creation_top.h"

Widget_Creation_Top::Widget_Creation_Top(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Creation_Top"));
}

Widget_Creation_Top::~Widget_Creation_Top() = default;

bool Widget_Creation_Top::openTab(T_Chapter *chapter)
{
    return chapter != nullptr;
}

void Widget_Creation_Top::renameTab(int localChapterId, const QString &name)
{
    Q_UNUSED(localChapterId)
    Q_UNUSED(name)
}

void Widget_Creation_Top::updateWindowButtons()
{
}
