/*
 * Builds a popup with one checkable button per palette colour and reports a click as the colour's
 * text. The button ids in m_group are the palette indexes, which lets clicks and setSelectedColor
 * translate between button and colour through MemoItemManager. Closing is reported by a signal of
 * its own, so the owner can reset the button that opened the popup.
 */
#include "ui/memo/memocolorpallet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "ui/memo/memoitemmanager.h"

namespace {
constexpr int kWidth = 234;
constexpr int kHeight = 80;
constexpr int kButtonSize = 24;
const QString kButtonSheet = QStringLiteral("background: %1;");
}

MemoColorPallet::MemoColorPallet(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MemoColorPallet"));
    const double scale = DPIAdapter::instance()->scale();
    setFixedSize(int(kWidth * scale), int(kHeight * scale));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("MemoColorPallet_Bg"));
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setObjectName(QStringLiteral("layoutContent"));
    row->setSpacing(10);
    row->setContentsMargins(20, 33, 20, 23);
    m_group = new QButtonGroup(this);
    m_group->setObjectName(QStringLiteral("buttonGroup"));
    m_group->setExclusive(true);
    for (int i = 0; i < MemoItemManager::kColorCount; ++i) {
        auto *button = new QPushButton(background);
        button->setObjectName(QStringLiteral("btnColor_%1").arg(i + 1));
        button->setFixedSize(int(kButtonSize * scale), int(kButtonSize * scale));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(kButtonSheet.arg(MemoItemManager::colorAt(i)));
        // The id is the zero-based palette index, although the object name counts from one:
        // btnColor_1 has id 0.
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    DPIAdapter::instance()->scaleWidget(background);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit sig_color(MemoItemManager::colorAt(id)); });
}

void MemoColorPallet::setSelectedColor(const QString &color)
{
    const int index = MemoItemManager::indexOfColor(color);
    // A text outside the palette gives index -1, and no button was added under that id, so the
    // lookup returns null.
    QAbstractButton *button = m_group->button(index);
    if (!button)
        return;
    // Checking from code does not raise idClicked, so no sig_color goes out and a caller that is
    // handling sig_color can call this without starting a loop.
    button->setChecked(true);
    button->setStyleSheet(kButtonSheet.arg(color));
}

void MemoColorPallet::closeEvent(QCloseEvent *event)
{
    emit sig_closed();
    QWidget::closeEvent(event);
}
