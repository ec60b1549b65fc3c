#ifndef CBOOKVOLUMEITEM_H
#define CBOOKVOLUMEITEM_H

#include <QObject>
#include <QPointer>

#include "common/bookrecords.h"

class CBookChapterModel;
class CBookChapterSortModel;

// One volume row of the directory: a copy of the volume record, its view
// state, and the chapter model of the volume with its sort proxy.
class CBookVolumeItem : public QObject
{
    Q_OBJECT
public:
    explicit CBookVolumeItem(const T_Volume &volume);
    ~CBookVolumeItem() override;

    CBookChapterModel *chapterModel() const { return m_chapters; }
    CBookChapterSortModel *chapterSortModel() const { return m_sorted; }

    T_Volume volume;
    bool isExpand = true;
    bool volumeSelected = false;
    bool volumeEditing = false;
    int volumeMoveLine = -1;

private:
    QPointer<CBookChapterModel> m_chapters;
    QPointer<CBookChapterSortModel> m_sorted;
};

#endif
