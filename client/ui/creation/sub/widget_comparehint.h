#ifndef WIDGET_COMPAREHINT_H
#define WIDGET_COMPAREHINT_H

#include <QWidget>

class QHBoxLayout;

// The legend of the time machine's diff colours, shown beside its tips
// button while the pointer rests there.
class Widget_CompareHint : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_CompareHint(QWidget *parent = nullptr);
    ~Widget_CompareHint() override;

private:
    QHBoxLayout *addRow(QWidget *background, const char *dotName, const QString &text);
};

#endif
