#ifndef MESSAGEID_H
#define MESSAGEID_H

#include <QtGlobal>

// The numbered messages of the writing window's bus. The toolbar, the editor
// area and the status bar register the ids they answer; the comment names the
// payload (none: an empty variant that the receiver does not read).
enum MessageId : quint16 {
    // Ids below this one are refused by the dispatcher.
    MsgFirstValidId = 1000,

    // Toolbar to editor area.
    MsgToggleBold = 1001,           // bool: new check state (not read)
    MsgToggleItalic = 1002,         // bool, as MsgToggleBold
    MsgToggleUnderline = 1003,      // bool, as MsgToggleBold
    MsgFontSize = 1004,             // text: the chosen size
    MsgLineSpacing = 1005,          // double: the chosen line spacing
    MsgFontFamily = 1006,           // text: the chosen family
    MsgEditorReserved = 1007,       // none; registered, never posted
    MsgOpenFontColor = 1009,        // none
    MsgInsertCuttingLine = 1010,    // none
    MsgCopy = 1011,                 // none
    MsgPaste = 1012,                // none
    MsgCut = 1013,                  // none
    MsgSelectAll = 1014,            // none
    MsgUndo = 1015,                 // none
    MsgRedo = 1016,                 // none
    MsgToggleCentring = 1017,       // none
    MsgOpenThemeSettings = 1018,    // none
    MsgOpenWritingSettings = 1019,  // none
    MsgShowCorrection = 1020,       // bool: show the text-correction panel
    MsgOpenReader = 1021,           // none

    // Editor area to toolbar.
    MsgCorrectionClosed = 1022,     // none

    // Writing-settings dialog to status bar and editor area.
    MsgHideRoyalty = 1023,          // bool: hide the royalty estimate
    MsgHideStatistics = 1024,       // bool: hide the live statistics
    MsgBottomMarginChanged = 1025,  // none

    // Editor area and writing-settings dialog to toolbar.
    MsgCopyCutEnabled = 1101,       // bool: the selection is not empty
    MsgPasteEnabled = 1102,         // bool: the editor can paste
    MsgUndoAvailable = 1103,        // bool
    MsgRedoAvailable = 1104,        // bool
    MsgFontColorChanged = 1105,     // text: colour name, empty for "#424242"
    MsgFontsImported = 1106,        // none
};

#endif
