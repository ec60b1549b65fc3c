#include "ui/creation/widget_creation.h"

#include <QHBoxLayout>
#include <QTextEdit>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "ui/common/widget_clienttips.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_left.h"
#include "ui/creation/widget_creation_top.h"

namespace {
constexpr int kTipsTop = 60;
}

Widget_Creation::Widget_Creation(QWidget *parent)
    : QWidget(parent)
    , m_left(new Widget_Creation_Left(this))
    , m_top(new Widget_Creation_Top(this))
    , m_content(new Widget_Creation_Content(this))
    , m_tips(new Widget_ClientTips(this))
{
    setObjectName(QStringLiteral("Widget_Creation"));
    setWindowTitle(tr("Quillory Writing"));
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(m_left);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(m_top);
    right->addWidget(m_content, 1);
    main->addLayout(right, 1);
    m_tips->hide();
    connect(m_top, &Widget_Creation_Top::sig_creation_close, this, &Widget_Creation::closeCreation);
}

Widget_Creation::~Widget_Creation() = default;

void Widget_Creation::changeSkin()
{
}

void Widget_Creation::setCurrentBook(T_Book *book)
{
    m_book = book;
    m_left->setBook(book, nullptr);
}

void Widget_Creation::showChapter(T_Chapter *chapter)
{
    m_content->showChapter(m_book, chapter, false);
}

void Widget_Creation::setFullScreenMode()
{
    m_top->updateWindowButtons();
}

void Widget_Creation::saveChapterWidth()
{
}

int Widget_Creation::readChapterWidth() const
{
    return m_left->minimumWidth();
}

void Widget_Creation::showTips(const QString &text, int kind, int milliseconds)
{
    m_tips->showTips(text, kind, milliseconds);
    // Centred near the top edge, over whatever page is shown.
    m_tips->move((width() - m_tips->width()) / 2, int(kTipsTop * DPIAdapter::instance()->scale()));
}

QString Widget_Creation::getChapterText() const
{
    return m_content->getTextEdit()->toPlainText();
}

void Widget_Creation::openTab(T_Book *book, T_Chapter *chapter)
{
    Q_UNUSED(book)
    if (chapter)
        m_top->openTab(chapter);
}

void Widget_Creation::renameTab(int localChapterId, const QString &name)
{
    m_top->renameTab(localChapterId, name);
}

void Widget_Creation::locateSensitiveWord(int mode)
{
    m_content->sensitiveAction(mode);
}

void Widget_Creation::closeCreation()
{
    m_content->onClose();
    m_left->closeRecycleBin();
}
