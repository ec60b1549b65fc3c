.pragma library

// Colours, texts and icons of the outline page, by entry type (1 to 4) and
// page theme (1 light, 2 dark, 3 green, anything else none).

var cardColours = { 1: "#FF8AA6", 2: "#FFD36D", 3: "#B5E6FF", 4: "#9292FB" }
var swatchColours = { 1: "#FF8AA6", 2: "#FFD36D", 3: "#6FE9DF", 4: "#9292FB" }
var typeTexts = { 1: "本书概要", 2: "情节概要", 3: "人物概要", 4: "其他" }
var filterNames = { 0: "all", 1: "blue", 2: "green", 3: "yellow", 4: "red" }

function getOutlineColor(type) {
    return cardColours[type] || cardColours[1]
}

function getSwatchColor(type) {
    return swatchColours[type] || swatchColours[1]
}

function getTypeText(type) {
    return typeTexts[type] || ""
}

function getPlaceholder(type) {
    switch (type) {
    case 2: return qsTranslate("outline", "please input plot outline")
    case 3: return qsTranslate("outline", "please input people outline")
    case 4: return qsTranslate("outline", "please input other outline")
    default: return qsTranslate("outline", "please input bool outline")
    }
}

function getFilterIcon(type, hover) {
    var name = filterNames[type] || filterNames[0]
    return "qrc:/image/btn_filter_" + name + (hover ? "_hover" : "") + "_1.svg"
}

function pick(theme, light, dark, green, none) {
    switch (theme) {
    case 1: return light
    case 2: return dark
    case 3: return green
    default: return none
    }
}

function getHeaderColor(theme) {
    return pick(theme, "#51A8FF", "#464646", "#51A8FF", "#464646")
}

function getMenuColor(theme) {
    return pick(theme, "#FBFBFB", "#222222", "#CBF1CE", "#272829")
}

function getMenuTextColor(theme) {
    return pick(theme, "#525252", "#9A9FAA", "#525252", "#525252")
}

function getMenuBgHColor(theme) {
    return pick(theme, "#E1ECF9", "#272B2F", "#AAD6AD", "#E1ECF9")
}
