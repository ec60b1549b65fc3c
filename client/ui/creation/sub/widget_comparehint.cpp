/*
 * Builds a small frameless window with two rows, each a dot and its explanation. All the work is
 * done in the constructor, with addRow() making one row at a time; after that the window has no
 * behaviour of its own.
 */
#include "ui/creation/sub/widget_comparehint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 246;
constexpr int kHeight = 56;
constexpr int kDotSize = 6;
constexpr int kRowIndent = 20;
constexpr int kRowSpacing = 6;
}

Widget_CompareHint::Widget_CompareHint(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("Widget_CompareHint"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("Widget_CompareHint_Bg"));
    outer->addWidget(background);
    auto *rows = new QVBoxLayout(background);
    rows->setContentsMargins(6, 4, 0, 4);
    rows->addLayout(addRow(background, "labelRed", tr("Red is the deleted section")));
    rows->addLayout(addRow(background, "labelBlue", tr("Blue is a new section")));
}

Widget_CompareHint::~Widget_CompareHint() = default;

QHBoxLayout *Widget_CompareHint::addRow(QWidget *background, const char *dotName, const QString &text)
{
    // The row has no parent yet; the caller's addLayout() takes ownership of it. The labels belong
    // to the background from the start.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kRowIndent, 0, 0, 0);
    row->setSpacing(kRowSpacing);
    auto *dot = new QLabel(background);
    // No colour is set on the dot, so its object name is what a style sheet can tell the two dots
    // apart by.
    dot->setObjectName(QLatin1String(dotName));
    dot->setFixedSize(kDotSize, kDotSize);
    row->addWidget(dot);
    row->addWidget(new QLabel(text, background), 1);
    return row;
}
