#include "ui/creation/widget_creation_content.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include "manager/cpublicmanager.h"
#include "ui/common/rzmessagebox.h"
#include "ui/creation/creation_textedit.h"

namespace {
const QColor kCurrentMatch(QStringLiteral("#FCA315"));
const QColor kOtherMatch(QStringLiteral("#FFDEAA"));
// Between the find dialog and the edges of the text, and between the dialog
// and a match brought out from under it.
const double kDialogGap = 10.0;
}

void Widget_Creation_Content::openSearch()
{
    if (!m_searchDialog) {
        m_searchDialog = new Dialog_Search(this);
        connect(m_searchDialog, &Dialog_Search::sig_sreach_btn, this, &Widget_Creation_Content::clickSearchBtn);
    }
    if (!m_searchDialog->isVisible())
        placeSearchDialog(false);
    m_searchDialog->show();
    m_searchDialog->raise();
}

// At the upper right of the text, where lines end and the eye reads least;
// low: at the lower right, for a match that the upper corner would cover.
void Widget_Creation_Content::placeSearchDialog(bool low)
{
    const QWidget *text = m_textEdit->viewport();
    const int gap = int(kDialogGap * m_scale);
    const QPoint corner = text->mapToGlobal(QPoint(text->width(), low ? text->height() : 0));
    const int y = low ? corner.y() - m_searchDialog->height() - gap : corner.y() + gap;
    m_searchDialog->move(corner.x() - m_searchDialog->width() - gap, y);
}

// The current match's area in the text widget's viewport; a match wrapped
// over two lines takes both lines' width.
QRect Widget_Creation_Content::matchArea(int end) const
{
    QTextCursor from(m_textEdit->document());
    from.setPosition(qMax(0, end - m_searchLength));
    QTextCursor to(m_textEdit->document());
    to.setPosition(end);
    return m_textEdit->cursorRect(from).united(m_textEdit->cursorRect(to));
}

// The current match is scrolled into view and out from under the dialog;
// where the text cannot scroll far enough, the dialog moves down instead.
void Widget_Creation_Content::revealCurrentMatch()
{
    if (m_currentMatch < 0 || m_currentMatch >= m_searchMatches.size())
        return;
    const int end = m_searchMatches.at(m_currentMatch);
    QScrollBar *bar = m_textEdit->verticalScrollBar();
    const int view = m_textEdit->viewport()->height();
    QRect match = matchArea(end);
    if (match.top() < 0 || match.bottom() >= view)
        bar->setValue(bar->value() + match.center().y() - view / 2);
    if (!m_searchDialog || !m_searchDialog->isVisible())
        return;
    const QWidget *text = m_textEdit->viewport();
    const QRect dialog(text->mapFromGlobal(m_searchDialog->geometry().topLeft()), m_searchDialog->size());
    match = matchArea(end);
    if (!dialog.intersects(match))
        return;
    bar->setValue(bar->value() - (dialog.bottom() + 1 - match.top()) - int(kDialogGap * m_scale));
    if (dialog.intersects(matchArea(end)))
        placeSearchDialog(true);
}

void Widget_Creation_Content::clickSearchBtn(Widget_Sreach_Btn btnType, const QString &info)
{
    switch (btnType) {
    case Sreach_Previous:
        stepMatch(-1);
        break;
    case Sreach_Next:
        stepMatch(1);
        break;
    case Sreach_Search:
        search(info);
        break;
    case Sreach_ReplaceCurrent:
        replaceCurrent(info);
        break;
    case Sreach_ReplaceAll:
        replaceAll(info);
        break;
    case Sreach_Close:
        clearHighlight();
        break;
    }
}

void Widget_Creation_Content::search(const QString &text)
{
    clearHighlight();
    m_searchMatches.clear();
    m_currentMatch = 0;
    m_searchText = text;
    if (!text.isEmpty()) {
        m_searchLength = text.size();
        findMatches();
    }
    if (!m_searchMatches.isEmpty()) {
        QTextCursor cursor = m_textEdit->textCursor();
        cursor.setPosition(m_searchMatches.first());
        m_textEdit->setTextCursor(cursor);
        revealCurrentMatch();
    }
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// Matches do not overlap: the next search starts where the last match ends.
void Widget_Creation_Content::findMatches()
{
    m_searchMatches.clear();
    const QString text = m_textEdit->toPlainText();
    for (int at = text.indexOf(m_searchText); at >= 0; at = text.indexOf(m_searchText, at + m_searchLength))
        m_searchMatches.append(at + m_searchLength);
    if (m_searchMatches.isEmpty())
        return;
    QList<QPair<int, int>> ranges;
    ranges.reserve(m_searchMatches.size());
    for (int end : qAsConst(m_searchMatches))
        ranges.append({end - m_searchLength, end});
    setMarks(ranges, kOtherMatch);
    const int current = m_searchMatches.value(m_currentMatch);
    markRange(current - m_searchLength, current, kCurrentMatch);
}

void Widget_Creation_Content::stepMatch(int step)
{
    const int count = m_searchMatches.size();
    if (count == 0)
        return;
    const int old = qBound(0, m_currentMatch, count - 1);
    m_currentMatch = (m_currentMatch + step + count) % count;
    const int oldEnd = m_searchMatches.at(old);
    const int end = m_searchMatches.at(m_currentMatch);
    markRange(oldEnd - m_searchLength, oldEnd, kOtherMatch);
    markRange(end - m_searchLength, end, kCurrentMatch);
    revealCurrentMatch();
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

bool Widget_Creation_Content::holdsSearchText(int end) const
{
    const int start = end - m_searchLength;
    return start >= 0 && m_textEdit->toPlainText().midRef(start, m_searchLength) == m_searchText;
}

// The text changed since the search: the occurrences are found again and the
// first one at or after the old current match, else the last, becomes current.
bool Widget_Creation_Content::refreshStaleMatch()
{
    const int oldStart = m_searchMatches.at(m_currentMatch) - m_searchLength;
    clearHighlight();
    m_currentMatch = 0;
    findMatches();
    if (m_searchMatches.isEmpty())
        return false;
    int current = m_searchMatches.size() - 1;
    for (int i = 0; i < m_searchMatches.size(); ++i) {
        if (m_searchMatches.at(i) - m_searchLength >= oldStart) {
            current = i;
            break;
        }
    }
    m_currentMatch = 0;
    stepMatch(current);
    return true;
}

void Widget_Creation_Content::replaceCurrent(const QString &replacement)
{
    if (!m_book || m_currentMatch < 0 || m_currentMatch >= m_searchMatches.size())
        return;
    if (!holdsSearchText(m_searchMatches.at(m_currentMatch)) && !refreshStaleMatch())
        return;
    replaceRange(m_searchMatches.at(m_currentMatch), m_searchLength, replacement);
    const int delta = m_searchLength - replacement.size();
    m_searchMatches.removeAt(m_currentMatch);
    for (int i = m_currentMatch; i < m_searchMatches.size(); ++i)
        m_searchMatches[i] -= delta;
    --m_currentMatch;
    if (!m_searchMatches.isEmpty())
        stepMatch(1);
    saveChapter(true);
}

void Widget_Creation_Content::replaceAll(const QString &replacement)
{
    if (!m_book || m_searchText.isEmpty())
        return;
    const QString shown = replacement.isEmpty() ? tr("null") : replacement;
    const int answer = RzMessageBox::question(this, tr("replace all"),
                                              tr("repalce all are sure").arg(m_searchText, shown), tr("yes"),
                                              tr("no"), 0);
    if (answer != 0)
        return;
    // Cleared first: every mark's cursor would be moved through the whole
    // replaced text, once per inserted paragraph.
    clearHighlight();
    QString text = m_textEdit->toPlainText();
    text.replace(m_searchText, replacement, Qt::CaseSensitive);
    // The record keeps the old text until the write succeeds, so that a
    // failed save leaves the chapter changed for the next save point.
    setChapterText(text, false);
    saveChapter(true);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// Inserted as plain text under the editor's own character format rather than
// as markup, so that "<", runs of blanks and line breaks arrive as typed.
void Widget_Creation_Content::replaceRange(int end, int length, const QString &text)
{
    QTextCursor cursor(m_textEdit->document());
    cursor.beginEditBlock();
    cursor.setPosition(end - length);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    if (cursor.hasSelection()) {
        cursor.removeSelectedText();
        const T_CreationConf &conf = settings();
        const QColor colour = textColor();
        QTextCharFormat format;
        format.setFontPointSize(conf.fontSize);
        format.setFontFamily(conf.fontFamily);
        format.setForeground(QColor(colour.red(), colour.green(), colour.blue()));
        cursor.insertText(text, format);
    }
    cursor.endEditBlock();
}
