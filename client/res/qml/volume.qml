import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Window 2.12
import Quillory.Directory 1.0
import "volume.js" as V

// The directory page: a toolbar over the list of volumes, each with its
// chapters. It keeps no data beyond the drag in progress and the theme.
Rectangle {
    id: root
    readonly property real s: volumeCtr.scale()
    readonly property real itemHeight: 40 * s
    property int theme: volumeCtr.getTheme()
    property bool sortDescending: volumeCtr.getSort() !== 0

    // -1 none, 0 volume, 1 chapter
    property int dragKind: -1
    property int volumeFrom: -1
    property int volumeTo: -1
    property int chapterFrom: -1
    property int chapterFromVolume: -1
    property int chapterTo: -1
    property int chapterToVolume: -1
    property int chapterBottom: 0
    property bool chapterDropPending: false
    property int chapterDropVolumeIndex: -1
    property bool chapterOntoVolume: false

    color: V.colour("background", theme)

    readonly property color hoveredColour: V.colour("hovered", theme)
    // The chapter rows' geometry: the line above and below the fill, the fill.
    readonly property real lineWidth: 2 * s
    readonly property real rowHeight: 36 * s
    readonly property real nameGap: 6 * s

    // What every chapter row draws alike, worked out once per theme and
    // scale rather than by every row.
    ChapterRowLook {
        id: rowLook
        selectedFill: V.colour("chapterSelected", root.theme)
        hoveredFill: root.hoveredColour
        nameOnColour: V.colour("chapterNameOn", root.theme)
        nameOffColour: V.colour("nameOff", root.theme)
        iconOn: V.chapterIcon(true, root.theme)
        iconOff: V.chapterIcon(false, root.theme)
        font: Qt.font({ family: "Microsoft Yahei", pixelSize: 14 * root.s })
        lineWidth: root.lineWidth
        fillHeight: root.rowHeight
        iconX: 30 * root.s
        iconSize: 20 * root.s
        // 6 after the icon, which ends at 50
        nameX: 56 * root.s
        nameRight: 15 * root.s
    }

    // A chapter row's name editor, drop line and conflict mark made or let
    // go to match its parts; the row leaves its name out while the editor
    // is over it, and ends the name before the conflict mark.
    function fitChapterParts(row, rowModel, readOnly) {
        row.editor = fitPart(row.editor, row.parts & ChapterRow.EditorPart, nameEditor, row,
                             { row: rowModel, chapter: true, saves: !readOnly })
        row.lineMark = fitPart(row.lineMark, row.parts & ChapterRow.LinePart, moveLineMark, row, { row: rowModel })
        row.conflictMark = fitPart(row.conflictMark, row.parts & ChapterRow.ConflictPart, conflictLabel, row, {})
        row.nameEnd = !row.conflictMark ? -1 : Qt.binding(function() {
            return row.conflictMark ? row.conflictMark.x - root.nameGap : -1
        })
    }

    // Makes the part a row shows only now and then while it is wanted, and
    // lets it go when it is not: returns the part the row has after that.
    function fitPart(part, wanted, component, parentItem, properties) {
        if (wanted)
            return part ? part : component.createObject(parentItem, properties)
        if (part) {
            part.visible = false
            part.destroy()
        }
        return null
    }

    // The drop line above (0) or below (1) a chapter row; the gaps show the
    // page background without it.
    Component {
        id: moveLineMark
        Rectangle {
            property QtObject row
            y: row && row.moveLine === 1 ? parent.height - height : 0
            width: parent.width
            height: root.lineWidth
            color: "#3470FF"
        }
    }

    Component {
        id: conflictLabel
        Text {
            objectName: "conflictMark"
            x: parent.width - width - root.nameGap
            y: (parent.height - height) / 2
            text: "同步冲突"
            textFormat: Text.PlainText
            font.pixelSize: 12 * root.s
            font.family: "Microsoft Yahei"
            color: "#FF8C00"
        }
    }

    // The inline name editor of a volume header or a chapter row over its
    // name, made only while the row is renamed: a volume's over its name
    // item, a chapter's over the name's place in the row, its parent.
    Component {
        id: nameEditor
        TextField {
            property QtObject row
            property Item nameItem: null
            property bool chapter: false
            property bool saves: true
            property bool started: false
            readonly property string name: row ? (chapter ? row.chapterName : row.volumeName) : ""
            readonly property bool editing: row ? (chapter ? row.chapterEditing : row.volumeEditing) : false
            objectName: chapter ? "chapterEditor" : "volumeEditor"
            x: chapter ? parent.nameRect.x : nameItem.x
            width: chapter ? parent.nameRect.width : nameItem.width
            height: (chapter ? 24 : 22) * root.s
            y: parent ? (parent.height - height) / 2 : 0
            font.pixelSize: 14 * root.s
            leftPadding: 4
            topPadding: 0; bottomPadding: 0
            selectByMouse: true
            color: V.editorColours(root.theme).text
            background: Rectangle {
                color: V.editorColours(root.theme).fill
                border.width: 1
                border.color: V.editorColours(root.theme).border
            }
            Component.onCompleted: forceActiveFocus()
            onTextEdited: {
                if (row)
                    volumeCtr.keepTypedName(chapter ? row.localVolumeId : row.localId, chapter ? row.localId : 0, text)
            }
            // The page itself giving up the focus (clearFocus) is no end of editing.
            onActiveFocusChanged: {
                if (activeFocus && !started) {
                    started = true
                    text = name
                    volumeCtr.clearFocus()
                    return
                }
                finish()
            }
            function finish() {
                if (!started || activeFocus || !Window.activeFocusItem || !editing)
                    return
                started = false
                if (saves && text !== name && text !== "")
                    rename()
                if (chapter)
                    volumeCtr.editChapter(row.localVolumeId, row.index, false)
                else
                    volumeCtr.editVolume(row.index, false)
            }
            function rename() {
                if (chapter)
                    volumeCtr.changeChapterName(row.localVolumeId, row.localId, row.index, text)
                else
                    volumeCtr.changeVolumeName(row.index, text)
            }
            Keys.onReturnPressed: toolbar.forceActiveFocus()
            Keys.onEnterPressed: toolbar.forceActiveFocus()
        }
    }

    Connections {
        target: volumeCtr
        function onSigTheme() { root.theme = volumeCtr.getTheme() }
        function onSigSort(type) { root.sortDescending = type !== 0 }
        function onSigVolumeAdd(sort) {
            if (sort === 0)
                volumeList.positionViewAtEnd()
            else
                volumeList.positionViewAtBeginning()
        }
    }

    function autoScroll(y) {
        if (y <= 18)
            volumeScroll.decrease()
        else if (y >= volumeList.height - 18)
            volumeScroll.increase()
    }

    function resetChapterTarget() {
        chapterDropPending = false
        chapterOntoVolume = false
        chapterTo = -1
        chapterToVolume = -1
    }

    // Drops are carried out when the drag finishes, from the remembered target.
    function finishVolumeDrag(row) {
        var to = volumeTo >= 0 ? volumeTo : row
        var keep = volumeList.contentY
        volumeCtr.moveVolume(volumeFrom, to, 1)
        volumeList.contentY = keep
        dragKind = -1
        volumeFrom = volumeTo = -1
    }

    function finishChapterDrag(row, localVolumeId) {
        if (chapterOntoVolume) {
            volumeCtr.moveChapter(chapterFrom, chapterFromVolume, 0, chapterToVolume, false)
            volumeCtr.selectedVolume(chapterDropVolumeIndex)
            volumeCtr.expand(chapterToVolume, true)
        } else if (chapterDropPending) {
            var same = chapterFromVolume === chapterToVolume
            if (V.staysInPlace(same, chapterFrom, chapterTo, chapterBottom) && chapterTo !== chapterFrom) {
                volumeCtr.clearChapterLines()
            } else {
                volumeCtr.moveChapter(chapterFrom, chapterFromVolume, chapterTo, chapterToVolume, chapterBottom === 1)
                volumeCtr.selectedVolume(chapterDropVolumeIndex)
            }
        } else {
            volumeCtr.moveChapter(row, localVolumeId, row, localVolumeId, true)
        }
        dragKind = -1
        resetChapterTarget()
    }

    Image {
        id: dragPicture
        z: 1000
        visible: root.dragKind >= 0
        opacity: 0.8
        source: root.dragKind === 0 ? "qrc:/img/drag_volume_1.svg" : "qrc:/img/drag_chapter_1.svg"
        Drag.active: root.dragKind >= 0
        Drag.hotSpot.x: 0
        Drag.hotSpot.y: 0
    }

    ListView {
        id: volumeList
        objectName: "volumeList"
        anchors.fill: parent
        anchors.topMargin: 104 * root.s
        clip: true
        // A screen of rows on either side of the visible part stays built, not the whole book.
        readonly property int bufferSize: Math.max(0, Math.round(height))
        cacheBuffer: bufferSize
        boundsBehavior: Flickable.StopAtBounds
        model: volumeModel
        ScrollBar.vertical: ScrollBar {
            id: volumeScroll
            width: 8 * root.s
            stepSize: 0.1
        }
        move: Transition { NumberAnimation { property: "y"; duration: 2000 } }
        moveDisplaced: Transition { NumberAnimation { property: "y"; duration: 2000 } }

        MouseArea {
            anchors.fill: parent
            z: -1
            propagateComposedEvents: true
            onPressed: { toolbar.forceActiveFocus(); mouse.accepted = false }
        }

        delegate: Item {
            id: volumeItem
            objectName: "volume_" + model.localId
            readonly property bool readOnly: model.bookId === -1024
            readonly property int volumeIndex: index
            readonly property int volumeLocalId: model.localId
            readonly property bool expanded: model.isExpand
            readonly property bool editing: model.volumeEditing
            property Item editor: null
            onEditingChanged: editor = root.fitPart(editor, editing, nameEditor, header,
                                                    { row: model, nameItem: volumeName, chapter: false, saves: true })
            width: volumeList.width
            height: root.itemHeight + chaptersHeight

            // The part of the chapter rows inside the list's visible area, in
            // the chapter list's own coordinates: only those rows (and the
            // list's cache around them) have delegates.
            readonly property real chaptersHeight: expanded ? chapterList.count * root.itemHeight : 0
            readonly property real shownTop: Math.max(0, Math.min(chaptersHeight, volumeList.contentY - y - root.itemHeight))
            readonly property real shownBottom: Math.max(shownTop, Math.min(chaptersHeight, volumeList.contentY + volumeList.height - y - root.itemHeight))

            Rectangle {
                width: parent.width; height: 2 * root.s
                color: model.volumeMoveLine === 0 ? "#3470FF" : "transparent"
            }
            Rectangle {
                y: root.itemHeight - height
                width: parent.width; height: 2 * root.s
                color: model.volumeMoveLine === 1 ? "#3470FF" : "transparent"
            }

            Rectangle {
                id: header
                y: 2 * root.s
                width: parent.width
                height: 36 * root.s
                color: headerMouse.containsMouse || headerDrop.containsDrag ? V.colour("hovered", root.theme) : "transparent"

                Image {
                    id: arrowIcon
                    x: 2 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20 * root.s; height: width
                    sourceSize.width: width; sourceSize.height: height
                    source: V.volumeIcon("arrow", model.isExpand, model.volumeSelected, root.theme)
                }
                Image {
                    id: volumeIcon
                    anchors.left: arrowIcon.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20 * root.s; height: width
                    sourceSize.width: width; sourceSize.height: height
                    source: V.volumeIcon("volume", model.isExpand, model.volumeSelected, root.theme)
                }
                Text {
                    id: volumeName
                    objectName: "volumeName"
                    anchors.left: volumeIcon.right
                    anchors.leftMargin: 6 * root.s
                    anchors.right: parent.right
                    anchors.rightMargin: 18 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !model.volumeEditing
                    text: model.volumeName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14 * root.s
                    font.family: "Microsoft Yahei"
                    color: model.volumeSelected ? V.colour("volumeNameOn", root.theme) : V.colour("nameOff", root.theme)
                }
                MouseArea {
                    id: headerMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: !model.volumeEditing
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    drag.target: volumeItem.readOnly ? null : dragPicture
                    drag.axis: Drag.YAxis
                    drag.threshold: 6
                    // The picture's corner is the drop point: it stays under the pointer.
                    drag.smoothed: false
                    onPressed: {
                        if (mouse.button !== Qt.LeftButton)
                            return
                        volumeCtr.selectedVolume(volumeItem.volumeIndex)
                        var p = mapToItem(root, mouse.x, mouse.y)
                        dragPicture.x = p.x
                        dragPicture.y = p.y
                    }
                    onClicked: {
                        if (mouse.button === Qt.RightButton) {
                            if (volumeItem.readOnly)
                                return
                            var g = mapToGlobal(mouse.x, mouse.y)
                            volumeCtr.showMenu(0, Qt.point(Math.round(g.x), Math.round(g.y)), model.localId, -1, volumeItem.volumeIndex, -1)
                            return
                        }
                        volumeCtr.expand(model.localId, !model.isExpand)
                        toolbar.forceActiveFocus()
                    }
                    onDoubleClicked: {
                        if (mouse.button !== Qt.LeftButton || volumeItem.readOnly)
                            return
                        if (mouse.x >= volumeName.x && mouse.x <= volumeName.x + volumeName.width)
                            volumeCtr.editVolume(volumeItem.volumeIndex, true)
                    }
                    drag.onActiveChanged: {
                        if (drag.active) {
                            root.dragKind = 0
                            root.volumeFrom = volumeItem.volumeIndex
                            root.volumeTo = -1
                            volumeCtr.expand(model.localId, false)
                        } else if (root.dragKind === 0) {
                            root.finishVolumeDrag(volumeItem.volumeIndex)
                        }
                    }
                }

                // Chapters dropped on the volume's name move to its top.
                DropArea {
                    id: headerDrop
                    anchors.fill: parent
                    enabled: root.dragKind === 1
                    onEntered: {
                        if (root.chapterFromVolume === model.localId)
                            return
                        volumeCtr.clearChapterLines()
                        root.resetChapterTarget()
                        root.chapterOntoVolume = true
                        root.chapterToVolume = model.localId
                        root.chapterDropVolumeIndex = volumeItem.volumeIndex
                    }
                    onExited: if (root.chapterOntoVolume && root.chapterToVolume === model.localId) root.resetChapterTarget()
                }
            }

            // The pointer over the chapter rows: hover, clicks, menus and
            // drags of every row of the volume, under the rows' own items so
            // that an open name editor takes its own presses.
            MouseArea {
                id: chapterMouse
                y: root.itemHeight
                width: parent.width
                height: volumeItem.chaptersHeight
                visible: volumeItem.expanded
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                drag.target: volumeItem.readOnly ? null : dragPicture
                drag.axis: Drag.YAxis
                drag.threshold: 6
                drag.smoothed: false
                property int hoveredRow: -1
                property int pressedRow: -1
                property Item draggedRow: null

                // The row whose fill lies under y, or -1 over the lines
                // between rows and over a row that is being renamed.
                function rowAt(y) {
                    var row = Math.floor(y / root.itemHeight)
                    var offset = y - row * root.itemHeight
                    if (row < 0 || row >= chapterList.count || offset < root.lineWidth || offset >= root.lineWidth + root.rowHeight)
                        return -1
                    var item = chapterList.itemAtIndex(row)
                    return item && !item.editing ? row : -1
                }
                function showDragged(item, shown) {
                    if (!item)
                        return
                    item.z = shown ? 100 : 0
                    item.opacity = shown ? 0.8 : 1
                }

                onPositionChanged: hoveredRow = rowAt(mouse.y)
                onExited: hoveredRow = -1
                onPressed: {
                    pressedRow = rowAt(mouse.y)
                    if (pressedRow < 0) {
                        mouse.accepted = false
                        return
                    }
                    if (mouse.button !== Qt.LeftButton)
                        return
                    var p = mapToItem(root, mouse.x, mouse.y)
                    dragPicture.x = p.x
                    dragPicture.y = p.y
                }
                onClicked: {
                    var item = chapterList.itemAtIndex(pressedRow)
                    if (!item)
                        return
                    if (mouse.button === Qt.RightButton) {
                        if (volumeItem.readOnly)
                            return
                        var g = mapToGlobal(mouse.x, mouse.y)
                        volumeCtr.showMenu(1, Qt.point(Math.round(g.x), Math.round(g.y)), volumeItem.volumeLocalId, item.localId, -1, pressedRow)
                        return
                    }
                    volumeCtr.selectedChapter(volumeItem.volumeLocalId, pressedRow, item.localId)
                    toolbar.forceActiveFocus()
                }
                onDoubleClicked: {
                    var item = chapterList.itemAtIndex(pressedRow)
                    if (mouse.button !== Qt.LeftButton || volumeItem.readOnly || !item)
                        return
                    if (item.overName(mouse.x))
                        volumeCtr.editChapter(volumeItem.volumeLocalId, pressedRow, true)
                }
                drag.onActiveChanged: {
                    if (drag.active) {
                        root.resetChapterTarget()
                        root.dragKind = 1
                        root.chapterFrom = pressedRow
                        root.chapterFromVolume = volumeItem.volumeLocalId
                        draggedRow = chapterList.itemAtIndex(pressedRow)
                        showDragged(draggedRow, true)
                    } else if (root.dragKind === 1) {
                        showDragged(draggedRow, false)
                        draggedRow = null
                        root.finishChapterDrag(pressedRow, volumeItem.volumeLocalId)
                    }
                }
            }

            ListView {
                id: chapterList
                objectName: "chapters_" + volumeItem.volumeLocalId
                y: root.itemHeight
                width: parent.width
                height: count * root.itemHeight
                visible: volumeItem.expanded
                interactive: false
                // A current item would be kept built wherever the list is scrolled.
                currentIndex: -1
                highlightFollowsCurrentItem: false
                model: volumeCtr.getChapterSortModel(volumeItem.volumeIndex)
                // The list is as high as all its rows but fills only the shown
                // part; until it is complete, only its first row, so that a
                // list made far down the book does not build every row above.
                property bool windowed: false
                Component.onCompleted: {
                    windowed = true
                    forceLayout()
                }
                cacheBuffer: volumeList.bufferSize
                displayMarginBeginning: windowed ? -Math.round(volumeItem.shownTop) : 0
                displayMarginEnd: windowed ? -Math.round(height - volumeItem.shownBottom) : -Math.round(height)
                onCountChanged: {
                    var row = model ? model.selectedRow() : -1
                    if (row >= 0)
                        reveal(row)
                }

                // Keeps a selected chapter row within the visible part of the list.
                function reveal(row) {
                    var top = volumeItem.y + chapterList.y + row * root.itemHeight
                    var bottom = top + root.itemHeight
                    if (bottom > volumeList.contentY + volumeList.height)
                        volumeList.contentY += bottom - (volumeList.contentY + volumeList.height) + root.itemHeight
                    else if (top < volumeList.contentY)
                        volumeList.contentY = Math.max(0, top)
                }

                DropArea {
                    anchors.fill: parent
                    enabled: root.dragKind === 1
                    onPositionChanged: {
                        var row = chapterList.indexAt(0, drag.y)
                        if (row < 0)
                            return
                        root.autoScroll(mapToItem(volumeList, 0, drag.y).y)
                        var bottom = V.side(drag.y - row * root.itemHeight, root.s)
                        var same = root.chapterFromVolume === volumeItem.volumeLocalId
                        root.chapterOntoVolume = false
                        root.chapterDropPending = true
                        root.chapterTo = row
                        root.chapterToVolume = volumeItem.volumeLocalId
                        root.chapterBottom = bottom
                        root.chapterDropVolumeIndex = volumeItem.volumeIndex
                        if (V.staysInPlace(same, root.chapterFrom, row, bottom))
                            volumeCtr.clearChapterLines()
                        else
                            volumeCtr.moveChapterPos(row, root.chapterFromVolume, volumeItem.volumeLocalId, bottom === 1)
                    }
                    onExited: {
                        volumeCtr.clearChapterLines()
                        if (root.chapterToVolume === volumeItem.volumeLocalId && !root.chapterOntoVolume)
                            root.resetChapterTarget()
                    }
                }

                // A row draws its fill, icon and name itself and is named
                // chapter_<localId>; its drop line, conflict mark and name
                // editor are made only while it shows them, and the pointer is
                // handled for all rows by chapterMouse.
                delegate: ChapterRow {
                    id: chapterItem
                    width: chapterList.width
                    height: root.itemHeight
                    look: rowLook
                    rows: chapterList.model
                    row: index
                    hovered: chapterMouse.hoveredRow === index
                    onPartsChanged: root.fitChapterParts(chapterItem, model, volumeItem.readOnly)
                }
            }
        }
    }

    // Volumes dragged over the list mark where they would land.
    DropArea {
        anchors.fill: volumeList
        enabled: root.dragKind === 0
        onPositionChanged: {
            root.autoScroll(drag.y)
            var target = volumeList.indexAt(0, drag.y + volumeList.contentY)
            if (target < 0)
                return
            root.volumeTo = target
            if (target === root.volumeFrom)
                volumeCtr.clearVolumeLines()
            else
                volumeCtr.moveVolumePos(target, root.volumeFrom > target ? false : true)
        }
    }

    Rectangle {
        id: toolbar
        objectName: "toolbar"
        width: parent.width
        height: 104 * root.s
        color: root.color
        activeFocusOnTab: false
        MouseArea {
            anchors.fill: parent
            onPressed: toolbar.forceActiveFocus()
        }
        Row {
            y: 48 * root.s
            x: 12 * root.s
            height: 40 * root.s
            spacing: 5 * root.s
            IconButton1 {
                id: createVolumeButton
                objectName: "createVolumeButton"
                width: 40 * root.s; height: width
                iconDefault: V.toolbarIcon("create_volume", false, root.theme)
                iconHover: V.toolbarIcon("create_volume", true, root.theme)
                onClicked: { enabled = false; volumeCtr.createNewVolume(); volumeReenable.start() }
                Timer { id: volumeReenable; interval: 500; onTriggered: createVolumeButton.enabled = true }
            }
            IconButton1 {
                id: createChapterButton
                objectName: "createChapterButton"
                width: 40 * root.s; height: width
                iconDefault: V.toolbarIcon("create_chapter", false, root.theme)
                iconHover: V.toolbarIcon("create_chapter", true, root.theme)
                onClicked: { enabled = false; volumeCtr.createNewChapter(); chapterReenable.start() }
                Timer { id: chapterReenable; interval: 500; onTriggered: createChapterButton.enabled = true }
            }
            IconButton1 {
                objectName: "recycleButton"
                width: 40 * root.s; height: width
                iconDefault: V.toolbarIcon("recyclebin", false, root.theme)
                iconHover: V.toolbarIcon("recyclebin", true, root.theme)
                onClicked: volumeCtr.openRecycleBin()
            }
            IconButton1 {
                objectName: "sortButton"
                width: 40 * root.s; height: width
                checkable: true
                checked: root.sortDescending
                iconDefault: V.sortIcon(false, false, root.theme)
                iconHover: V.sortIcon(false, true, root.theme)
                iconChecked: V.sortIcon(true, false, root.theme)
                iconCheckedHover: V.sortIcon(true, true, root.theme)
                onClicked: { volumeCtr.sortChapters(); checked = Qt.binding(function() { return root.sortDescending }) }
            }
        }
    }
}
