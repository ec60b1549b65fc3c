/*
 * Prepares the author's text for display and editing: counting, splitting, escaping, diff and
 * paragraph markup, line spacing and the application font. splitLines() is the common first step
 * of the paragraph and HTML builders, so both see the same lines, without tabs and ideographic
 * spaces. lineSpacingFormat() is the one source of spacing values; setLineSpacing() writes them
 * into a document and hasLineSpacing() checks a document against them.
 */
#include "manager/cuimanager.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "common/diff_match_patch.h"
#include "common/userrecords.h"
#include "manager/cpublicmanager.h"

namespace {
const QChar kIdeographicSpace(0x3000);
const QString kDiffLineBreak = QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;");

// Equal text gets a plain span too, so the caller can close each piece with the same end tag.
QString diffSpanOpening(Operation operation)
{
    switch (operation) {
    case DELETE:
        return QStringLiteral("<span style='color:#ff0000;'>");
    case INSERT:
        return QStringLiteral("<span style='color:#1E90FF;'>");
    case EQUAL:
        break;
    }
    return QStringLiteral("<span>");
}
// splitLines() removes this character, so formatting text that is already indented does not double
// the indent.
const QString kIndent = QString(2, kIdeographicSpace);
// The top margin of a paragraph, in line heights, without grid lines.
constexpr double kParagraphGap = 1.5;

const char kAppFontFamily[] = "Microsoft YaHei";
constexpr int kAppFontPointSize = 12;
// Free families with the same coverage, tried in this order where the
// program's family is not installed.
const QStringList &appFontSubstitutes()
{
    static const QStringList families{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")};
    return families;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')
           || c == kIdeographicSpace;
}

// Paragraphs, each one line break apart (two with a blank line between),
// empty lines dropped.
QString joinParagraphs(const QString &text, bool indent, bool blankLine, bool trim)
{
    QStringList lines;
    CUiManager::splitLines(text, lines);
    QString out;
    const int last = lines.size() - 1;
    for (int i = 0; i <= last; ++i) {
        // Without trimming, a line of ordinary spaces is not empty and stays as a paragraph; with
        // trimming it is dropped.
        const QString line = trim ? lines.at(i).trimmed() : lines.at(i);
        if (line.isEmpty())
            continue;
        if (indent)
            out += kIndent;
        out += line;
        // The break depends on the line's place in the list, not on text following it: "a\n\nb"
        // becomes "a\nb", while "a\n" keeps its final break.
        if (i < last)
            out += blankLine ? QStringLiteral("\n\n") : QStringLiteral("\n");
    }
    return out;
}
}

// Counts UTF-16 units that are not blank, not words: "ab c" gives 3, punctuation counts, and a
// character outside the basic plane counts as 2.
int CUiManager::getWordCount(const QString &text)
{
    int count = 0;
    for (const QChar c : text) {
        if (!isBlank(c))
            ++count;
    }
    return count;
}

void CUiManager::splitLines(const QString &text, QStringList &lines)
{
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone carriage return is no line break: "a\r\nb" gives two lines, "a\rb" the single line
    // "ab". Empty text gives one empty line, not an empty list.
    flat.remove(QLatin1Char('\r'));
    flat.remove(QLatin1Char('\t'));
    flat.remove(kIdeographicSpace);
    lines = flat.split(QLatin1Char('\n'));
}

QString CUiManager::escapeMarkup(QString text)
{
    // The ampersand goes first; after the others it would escape their result again and turn
    // "&lt;" into "&amp;lt;".
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return text;
}

QString CUiManager::diffMarkup(const QString &oldText, const QString &newText)
{
    QString markup;
    // The last argument lets the library compare whole lines first, which is quicker on long texts
    // but may give a less minimal diff.
    const QList<Diff> diffs = diff_match_patch().diff_main(oldText, newText, true);
    for (const Diff &diff : diffs)
        markup += diffSpanOpening(diff.operation) + escapeMarkup(diff.text) + QStringLiteral("</span>");
    // Done after the escaping, which would otherwise turn these tags into visible text. The four
    // hard spaces indent the new line, as ordinary ones would collapse.
    markup.replace(QLatin1Char('\n'), kDiffLineBreak);
    return markup;
}

void CUiManager::textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                            int margin)
{
    markupToHtml(escapeMarkup(text), html, fontSize, lineHeight, indent, margin);
}

// Takes the markup as it is, so plain text must come through textToHtml(). Each line gets a
// paragraph of its own, hence an inline tag should open and close within one line.
void CUiManager::markupToHtml(const QString &markup, QString &html, int fontSize, int lineHeight, int indent,
                              int margin)
{
    QStringList lines;
    splitLines(markup, lines);
    const QString head = QStringLiteral("<p style='line-height:%1px;text-indent:%2px;font-size:%3px;margin:%4px;'>")
                             .arg(lineHeight)
                             .arg(indent)
                             .arg(fontSize)
                             .arg(margin);
    html = QStringLiteral("<html><body style=''>");
    for (const QString &line : qAsConst(lines)) {
        if (line.isEmpty())
            continue;
        // The line is appended rather than passed through arg(), so a "%1" in the author's text
        // stays as written.
        html += head + line.trimmed() + QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");
}

void CUiManager::normalizeParagraphs(const QString &text, QString &out) const
{
    const T_CreationConf &settings = m_store->userConf.creation;
    out = joinParagraphs(text, settings.isIndent != 0, settings.isSpaces != 0, true);
}

void CUiManager::formatParagraphs(const QString &text, QString &out, bool indent, bool blankLine)
{
    out = joinParagraphs(text, indent, blankLine, false);
}

// The height is extra distance between lines, not the line's full height: a font 20 pixels high
// with spacing 0.5 gives 10 pixels between lines and a top margin of 15, or 0 with grid lines.
QTextBlockFormat CUiManager::lineSpacingFormat(int fontSize, double spacing) const
{
    const T_CreationConf &settings = m_store->userConf.creation;
    QFont font = QApplication::font();
    font.setFamily(settings.fontFamily);
    font.setPointSize(fontSize);
    const double height = QFontMetricsF(font).height() * spacing;
    QTextBlockFormat format;
    format.setLineHeight(height, QTextBlockFormat::LineDistanceHeight);
    format.setTopMargin(settings.isGridding != 0 ? 0.0 : height * kParagraphGap);
    return format;
}

bool CUiManager::hasLineSpacing(const QTextDocument *document, int fontSize, double spacing) const
{
    const QTextBlockFormat wanted = lineSpacingFormat(fontSize, spacing);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Exact comparison of doubles works here because setLineSpacing() stores values from the
        // same calculation; a changed font, size, spacing or grid setting shows up as a
        // difference.
        if (format.lineHeightType() != wanted.lineHeightType() || format.lineHeight() != wanted.lineHeight()
            || format.topMargin() != wanted.topMargin())
            return false;
    }
    return true;
}

// One edit block for the whole document: the layout runs once, not once per
// paragraph, which keeps opening a long chapter fast.
void CUiManager::setLineSpacing(int fontSize, QTextEdit *edit, double spacing) const
{
    if (!edit)
        return;
    const QTextBlockFormat wanted = lineSpacingFormat(fontSize, spacing);
    QTextDocument *document = edit->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Starts from the block's own format because setBlockFormat() replaces it whole; alignment
        // and the like would be lost with a fresh one.
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(wanted.lineHeight(), QTextBlockFormat::LineDistanceHeight);
        format.setTopMargin(wanted.topMargin());
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    // The editor's cursor ends at the start of the last paragraph, and any earlier position or
    // selection is given up.
    cursor.setPosition(document->lastBlock().position());
    edit->setTextCursor(cursor);
}

void CUiManager::setAppFont()
{
    // Registered before the font is made, since Qt does not revise existing fonts for later
    // substitutions.
    QFont::insertSubstitutions(QLatin1String(kAppFontFamily), appFontSubstitutes());
    QFont font(QLatin1String(kAppFontFamily), kAppFontPointSize);
    QApplication::setFont(font);
}
