#ifndef CBOOKCHAPTERSORTMODEL_H
#define CBOOKCHAPTERSORTMODEL_H

#include "volume/corderedsortmodel.h"

// The chapters of one volume in the author's order: the page's chapter list.
class CBookChapterSortModel : public COrderedSortModel
{
    Q_OBJECT
public:
    explicit CBookChapterSortModel(QObject *parent = nullptr);

    void setChapterSort(int flag);
    // The shown row of the selected chapter, -1 when none is selected.
    Q_INVOKABLE int selectedRow() const;
};

#endif
