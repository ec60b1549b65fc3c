/*
 * Builds the widgets of the search dialog and lays them out: a framed window with a title bar, a
 * fixed column with the search field, scope buttons and chapter list on the left, and a stack of
 * two pages on the right. One page holds the chapter text and the replace tools, the other a
 * placeholder. setupUi has to run before any widget pointer is used, since it and its helpers fill
 * them in. Apart from the exclusive scope buttons no behaviour is set here; BookSearchDlg connects
 * the widgets and switches the pages.
 */
#include "ui/creation/booksearch/booksearchform.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"

namespace {
// Sizes before scaling; BookSearchDlg hands the background to the DPI adapter once the form is
// built. The search field with its left margin takes 20 + 180 = 200 of the 240 pixels on the left.
constexpr int kDialogWidth = 1000;
constexpr int kDialogHeight = 660;
constexpr int kTitleHeight = 46;
constexpr int kLeftWidth = 240;
constexpr int kFieldWidth = 180;
constexpr int kFieldHeight = 32;
constexpr int kToolHeight = 70;
constexpr int kPictureSize = 175;

// Clears the margins and spacing a layout would otherwise take from the style, and returns the
// layout so that calls can be chained. Rows that need margins must set them after this call.
QBoxLayout *noMargins(QBoxLayout *layout, int spacing = 0)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}
}

// The frame helper is local to this function; background and widgetTitle keep hold of what it
// made.
void BookSearchForm::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("BookSearchDlg"));
    dialog->setFixedSize(kDialogWidth, kDialogHeight);
    CFramedForm form(dialog, QStringLiteral("BookSearchBg"));
    background = form.background();
    widgetTitle = form.addTitleBar(kTitleHeight);
    auto *content = new QWidget(background);
    content->setObjectName(QStringLiteral("widgetContent"));
    form.column()->addWidget(content);

    auto *row = noMargins(new QHBoxLayout(content));
    row->addWidget(buildLeft(content));
    // The first page added becomes the current one, so pageSearch is on show until the dialog
    // picks another. The dialog chooses pages by pointer, so their order in the stack doesn't
    // matter to it.
    stackedWidget = new QStackedWidget(content);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    pageSearch = new QWidget(stackedWidget);
    pageSearch->setObjectName(QStringLiteral("pageSearch"));
    noMargins(new QVBoxLayout(pageSearch))->addWidget(buildRight(pageSearch));
    stackedWidget->addWidget(pageSearch);
    // buildDefaultPage also fills in pageDefault, which the dialog needs for switching.
    stackedWidget->addWidget(buildDefaultPage(stackedWidget));
    row->addWidget(stackedWidget);
}

// The fixed width leaves the rest of the row to the page stack, and the list takes the height the
// rows above it don't use.
QWidget *BookSearchForm::buildLeft(QWidget *parent)
{
    auto *left = new QWidget(parent);
    left->setObjectName(QStringLiteral("widgetLeft"));
    left->setFixedWidth(kLeftWidth);
    auto *column = noMargins(new QVBoxLayout(left));

    auto *searchRow = noMargins(new QHBoxLayout);
    searchRow->setContentsMargins(20, 20, 0, 0);
    lineEditSearch = new QLineEdit(left);
    lineEditSearch->setObjectName(QStringLiteral("lineEditSearch"));
    lineEditSearch->setFixedSize(kFieldWidth, kFieldHeight);
    lineEditSearch->setPlaceholderText(QStringLiteral("输入搜索的内容"));
    searchRow->addWidget(lineEditSearch);
    // The stretch takes the spare width, so the field stays at the left edge.
    searchRow->addStretch();
    column->addLayout(searchRow);

    auto *scopeRow = noMargins(new QHBoxLayout, 2);
    scopeRow->setContentsMargins(20, 10, 0, 6);
    // Both buttons and the line between them need 42 + 2 + 1 + 2 + 42 = 89 pixels, well within the
    // column.
    btnVolumn = button(left, "btnVolumn", QStringLiteral("本卷"), 42, 28);
    btnBook = button(left, "btnBook", QStringLiteral("本书"), 42, 28);
    auto *line = new QLabel(left);
    line->setObjectName(QStringLiteral("labelLine"));
    line->setFixedSize(1, 14);
    buttonGroup = new QButtonGroup(left);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    // Exclusive means that checking one scope unchecks the other, which lets the dialog read the
    // scope from a single button. The group works on checkable buttons, so that is turned on
    // first.
    buttonGroup->setExclusive(true);
    for (QPushButton *scope : {btnVolumn, btnBook})
        scope->setCheckable(true);
    buttonGroup->addButton(btnVolumn, 0);
    buttonGroup->addButton(btnBook, 1);
    scopeRow->addWidget(btnVolumn);
    scopeRow->addWidget(line);
    scopeRow->addWidget(btnBook);
    scopeRow->addStretch();
    column->addLayout(scopeRow);

    auto *ruleRow = noMargins(new QHBoxLayout);
    ruleRow->setContentsMargins(20, 0, 0, 8);
    // An empty label one pixel high serves as the dividing line; it has the width of the search
    // field, so both end at the same place.
    auto *rule = new QLabel(left);
    rule->setObjectName(QStringLiteral("labelLine2"));
    rule->setFixedSize(kFieldWidth, 1);
    ruleRow->addWidget(rule);
    ruleRow->addStretch();
    column->addLayout(ruleRow);

    // Bare at this point: the dialog supplies its model and delegate.
    listView = new QListView(left);
    listView->setObjectName(QStringLiteral("listView"));
    column->addWidget(listView);
    return left;
}

// Stacks the heading, the text and the tool strip. The strip has a fixed height, so extra height
// goes to the text.
QWidget *BookSearchForm::buildRight(QWidget *parent)
{
    auto *right = new QWidget(parent);
    right->setObjectName(QStringLiteral("widgetRight"));
    auto *column = noMargins(new QVBoxLayout(right));

    auto *headingRow = noMargins(new QHBoxLayout);
    headingRow->setContentsMargins(20, 20, 0, 0);
    labelChapterName = new QLabel(right);
    labelChapterName->setObjectName(QStringLiteral("labelChapterName"));
    // A chapter name is the author's text, never markup.
    labelChapterName->setTextFormat(Qt::PlainText);
    headingRow->addWidget(labelChapterName);
    column->addLayout(headingRow);

    auto *textRow = noMargins(new QHBoxLayout);
    textRow->setContentsMargins(20, 22, 10, 0);
    textEdit = new QTextEdit(right);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textRow->addWidget(textEdit);
    column->addLayout(textRow);

    auto *tool = new QWidget(right);
    tool->setObjectName(QStringLiteral("widgetTool"));
    tool->setFixedHeight(kToolHeight);
    // Margins, the field and the five buttons take 40 + 180 + 64 + 270 = 554 pixels of the 760 at
    // most beside the left column; the gaps and the counter share the rest.
    auto *toolRow = noMargins(new QHBoxLayout(tool), 10);
    toolRow->setContentsMargins(20, 0, 20, 0);
    lineEditReplace = new QLineEdit(tool);
    lineEditReplace->setObjectName(QStringLiteral("lineEditReplace"));
    lineEditReplace->setFixedSize(kFieldWidth, kFieldHeight);
    lineEditReplace->setPlaceholderText(QStringLiteral("输入替换的内容"));
    btnPageUp = button(tool, "btnPageUp", QString(), 32, 32);
    btnPageDown = button(tool, "btnPageDown", QString(), 32, 32);
    // The counter is split in two: updateCounter writes the position, such as "2", into the first
    // label and "/3" with the total into the second.
    labelCur = new QLabel(tool);
    labelCur->setObjectName(QStringLiteral("labelCur"));
    labelAll = new QLabel(tool);
    labelAll->setObjectName(QStringLiteral("labelAll"));
    btnReplaceCur = button(tool, "btnReplaceCur", QStringLiteral("替换当前"), 90, 28);
    btnReplaceAll = button(tool, "btnReplaceAll", QStringLiteral("替换全部"), 90, 28);
    btnUndo = button(tool, "btnUndo", QStringLiteral("撤销操作"), 90, 28);
    toolRow->addWidget(lineEditReplace);
    toolRow->addWidget(btnPageUp);
    toolRow->addWidget(btnPageDown);
    toolRow->addWidget(labelCur);
    toolRow->addWidget(labelAll);
    // Separates stepping from replacing: what follows is pushed to the right edge.
    toolRow->addStretch();
    toolRow->addWidget(btnReplaceCur);
    toolRow->addWidget(btnReplaceAll);
    toolRow->addWidget(btnUndo);
    column->addWidget(tool);
    return right;
}

// The page seen before a search, for an empty search text and when nothing was found.
QWidget *BookSearchForm::buildDefaultPage(QWidget *parent)
{
    pageDefault = new QWidget(parent);
    pageDefault->setObjectName(QStringLiteral("pageDefault"));
    auto *column = noMargins(new QVBoxLayout(pageDefault), 20);
    column->setAlignment(Qt::AlignCenter);
    labelPixmap = new QLabel(pageDefault);
    labelPixmap->setObjectName(QStringLiteral("labelPixmap"));
    labelPixmap->setFixedSize(kPictureSize, kPictureSize);
    labelExplain = new QLabel(QStringLiteral("这里还没有内容哦"), pageDefault);
    labelExplain->setObjectName(QStringLiteral("labelExplain"));
    labelExplain->setAlignment(Qt::AlignCenter);
    // Aligned items keep their own size; without the flag the layout could give the text label the
    // full width of the page.
    column->addWidget(labelPixmap, 0, Qt::AlignHCenter);
    column->addWidget(labelExplain, 0, Qt::AlignHCenter);
    return pageDefault;
}

// The parent owns the button. The object name is what a style sheet can select it by, and it must
// be Latin-1. The size is fixed and doesn't grow with the text, so a longer caption needs a larger
// width from the caller.
QPushButton *BookSearchForm::button(QWidget *parent, const char *name, const QString &text, int width, int height)
{
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QLatin1String(name));
    made->setFixedSize(width, height);
    made->setCursor(Qt::PointingHandCursor);
    // Enter in a field of the dialog would click the next button after it.
    made->setAutoDefault(false);
    return made;
}
