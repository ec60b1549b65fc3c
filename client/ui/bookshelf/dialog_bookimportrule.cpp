/*
 * Shows a fixed notice with a disabled example text and turns its buttons into the dialog's
 * result: confirm accepts, cancel and the title bar's close signal reject. The constructor goes in
 * stages: the form is built first because the later steps use its widgets, then framed, then
 * scaled, and at the end the example is laid out again as HTML with sizes multiplied by the same
 * scale.
 */
#include "ui/bookshelf/dialog_bookimportrule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "manager/cuimanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
QLabel *ruleLabel(const QString &name, const QString &text, bool wrap, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumHeight(20);
    label->setWordWrap(wrap);
    return label;
}
}

Dialog_BookImportRule::Dialog_BookImportRule(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    m_titleBar->setTitle(tr("Book Import Rule"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, 15);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    DPIAdapter::instance()->scaleWidget(m_background);
    layOutExample();
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

Dialog_BookImportRule::~Dialog_BookImportRule() = default;

void Dialog_BookImportRule::buildForm()
{
    setObjectName(QStringLiteral("Dialog_BookImportRule"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(358, 546);
    // The helper is a local and ends with this method; the background, title bar and column it
    // hands out are used by pointer.
    CFramedForm form(this, QStringLiteral("Dialog_BookImportRule_Bg"));
    m_background = form.background();
    auto *layout = form.column();
    m_titleBar = form.addTitleBar(46);
    auto *content = new QWidget(m_background);
    content->setObjectName(QStringLiteral("widgetContent"));
    buildContent(content);
    layout->addWidget(content);
}

void Dialog_BookImportRule::buildContent(QWidget *content)
{
    auto *layout = new QVBoxLayout(content);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    layout->setSpacing(8);
    layout->setContentsMargins(20, 14, 20, 20);
    layout->addWidget(ruleLabel(QStringLiteral("label"), tr("1、导入格式仅支持txt"), true, content));
    // The second rule is one sentence spread over this label and the next two, so a new wording or
    // translation has to read on across all three.
    layout->addWidget(ruleLabel(QStringLiteral("label_4"), tr("2、书籍正文需要有卷、章进行序号区分；卷"), false, content));
    layout->addWidget(ruleLabel(QStringLiteral("label_8"), tr("和章中间需要有空格分隔；第*卷/篇 第*章/"), true, content));
    layout->addWidget(ruleLabel(QStringLiteral("label_9"), tr("节/回 例："), false, content));
    auto *exampleRow = new QHBoxLayout;
    exampleRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_example = new QTextEdit(content);
    m_example->setObjectName(QStringLiteral("textEdit"));
    // Each heading has volume and chapter with a space between them, as the second rule asks.
    m_example->setPlainText(QStringLiteral("第一卷 第一章\n章节内容\n\n第一卷 第二章\n章节内容\n\n第一卷 第三章\n章节内容"));
    // Blocks typing and selecting; layOutExample can still replace the content from code.
    m_example->setEnabled(false);
    exampleRow->addWidget(m_example);
    layout->addLayout(exampleRow);
    layout->addWidget(ruleLabel(QStringLiteral("label_2"), tr("如不符合以上格式，可能会出现以下情况："), false, content));
    layout->addWidget(ruleLabel(QStringLiteral("label_3"), tr("1、导入时没有反应"), false, content));
    layout->addWidget(ruleLabel(QStringLiteral("label_7"), tr("2、导入后出现乱码"), false, content));
    layout->addWidget(ruleLabel(QStringLiteral("label_6"), tr("3、导入后一片空白"), false, content));
    layout->addWidget(ruleLabel(QStringLiteral("label_5"), tr("4、导入后全部内容归入一个章节"), false, content));
    layout->addWidget(buildButtons());
}

QWidget *Dialog_BookImportRule::buildButtons()
{
    // The dialog is only the first parent: adding the row to the content's layout moves it into
    // the content widget.
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setObjectName(QStringLiteral("horizontalLayout_2"));
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretches at both ends keep the buttons centred.
    layout->addStretch();
    m_confirm = CFramedForm::dialogButton(QStringLiteral("btnConfirm"), tr("确认"), row);
    m_cancel = CFramedForm::dialogButton(QStringLiteral("btnCancel"), tr("取消"), row);
    layout->addWidget(m_confirm);
    layout->addWidget(m_cancel);
    layout->addStretch();
    return row;
}

// The example as paragraphs of the dialog's size: every non-empty line one
// paragraph, the empty lines dropped.
void Dialog_BookImportRule::layOutExample()
{
    const double scale = DPIAdapter::instance()->scale();
    QString html;
    // These sizes go into the conversion, not into a widget, so they are multiplied by hand: at
    // scale 1.5 they become 21, 15 and 15.
    CUiManager::textToHtml(m_example->toPlainText(), html, int(14 * scale), int(10 * scale), int(10 * scale), 0);
    m_example->setHtml(html);
}
