.pragma library

// Colours of the page by theme number; index 0 serves every number outside 1 to 5.
var kColours = {
    background:       ["#FFFFFF", "#FFFFFF", "#1F2021", "#B4DBBD", "transparent", "transparent"],
    chapterSelected:  ["#51A8FF", "#51A8FF", "#737680", "#9BC2A4", "#CCB88F49", "#51A8FF"],
    hovered:          ["#CED4E4", "#CED4E4", "#616161", "#a7d1b2", "#99CCA159", "#CED4E4"],
    volumeNameOn:     ["#51A8FF", "#51A8FF", "#51A8FF", "#5C996A", "#996100", "#51A8FF"],
    chapterNameOn:    ["#FFFFFF", "#FFFFFF", "#CCCCCC", "#FFFFFF", "#FFFFFF", "#FFFFFF"],
    nameOff:          ["#666666", "#666666", "#999999", "#546658", "#333333", "#666666"]
};

function colour(kind, theme) {
    var table = kColours[kind];
    return (theme >= 1 && theme <= 5) ? table[theme] : table[0];
}

function ownFolder(theme) {
    return theme === 2 ? "dark/" : theme === 3 ? "green/" : theme === 4 ? "kraft/" : "";
}

function plainFolder(theme) {
    return theme === 2 ? "dark/" : "";
}

function toolbarFolder(theme) {
    return theme === 2 ? "dark/" : theme === 3 ? "green/" : "";
}

function icon(folder, name) {
    return "qrc:/img/" + folder + name + ".svg";
}

// The selected arrow and volume icons take the theme's own folder.
function volumeIcon(base, expanded, selected, theme) {
    var name = base + (expanded ? "_expand" : "");
    if (selected)
        return icon(ownFolder(theme), name + "_checked");
    return icon(plainFolder(theme), name);
}

function chapterIcon(selected, theme) {
    return icon(plainFolder(theme), selected ? "chapter_checked" : "chapter");
}

function toolbarIcon(name, hover, theme) {
    return icon(toolbarFolder(theme), name + (hover ? "_hover" : ""));
}

// Light sort icons for 1, 4 and 5; none for a theme outside 1 to 5.
function sortIcon(descending, hover, theme) {
    if (theme < 1 || theme > 5)
        return "";
    var folder = theme === 2 ? "dark/" : theme === 3 ? "green/" : "";
    return icon(folder, (descending ? "daoxu" : "zhengxu") + (hover ? "_hover" : ""));
}

function editorColours(theme) {
    if (theme === 3)
        return { text: "#546658", fill: "#badbc2", border: "#5c996a" };
    return { text: "#212121", fill: "#FFFFFF", border: "#3470FF" };
}

// 0 above, 1 below the row, from the pointer's offset within it.
function side(offset, scale) {
    return offset <= 18 * scale ? 0 : 1;
}

// Within its own volume a chapter dropped on itself, in the lower part of the
// row above or the upper part of the row below would not move.
function staysInPlace(sameVolume, source, row, bottom) {
    if (!sameVolume)
        return false;
    return row === source || (row === source - 1 && bottom === 1) || (row === source + 1 && bottom === 0);
}
