#ifndef CPARAGRAPHWORDCOUNTER_H
#define CPARAGRAPHWORDCOUNTER_H

#include <QObject>
#include <QString>

#include <memory>

class QTextDocument;

// The word count of a document kept per paragraph: each text block carries
// its own count, a change recounts only the blocks it touched, and the total
// is their sum. Typing in a long chapter costs the length of one paragraph.
class CParagraphWordCounter : public QObject
{
    Q_OBJECT
public:
    // Counts the document's present text and follows its changes; a child
    // of the document.
    explicit CParagraphWordCounter(QTextDocument *document);
    ~CParagraphWordCounter() override;

    int total() const;

    // The count of text taken straight from a document (a block's text, a
    // cursor's selected text), as the save counts the plain text it stores.
    static int countAsStored(QString text);

    // Shared with every block's count, which may outlive this object while
    // the document tears its blocks down.
    struct Tally
    {
        int total = 0;
    };

private:
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void recount(int from, int to);

    QTextDocument *m_document;
    std::shared_ptr<Tally> m_tally;
};

#endif
