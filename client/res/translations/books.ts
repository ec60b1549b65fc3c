<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookJobManager</name>
    <message>
        <source>volume regexp</source>
        <translation>(第)(一|二|三|四|五|六|七|八|九|十|百|千|万|两|廿|卅|卌|零|〇|１|２|３|４|５|６|７|８|９|０|[0-9])+(卷).{0,16}(\s)(?=第)</translation>
    </message>
    <message>
        <source>chapter regexp</source>
        <translation>(第|蒂)(一|二|三|四|五|六|七|八|九|十|百|千|万|两|廿|卅|卌|零|〇|１|２|３|４|５|６|７|８|９|０|[0-9])+(章|节|回).{0,20}\n</translation>
    </message>
    <message>
        <source>chapter edit conflict</source>
        <translation>章节同步冲突，请确定章节版本</translation>
    </message>
    <message>
        <source>save local</source>
        <translation>请选择保存的位置</translation>
    </message>
</context>
</TS>
