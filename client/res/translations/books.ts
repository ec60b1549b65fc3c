<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CBookJobManager</name>
    <message>
        <source>create failed: %1</source>
        <translation>创建失败：%1</translation>
    </message>
    <message>
        <source>Cannot import %1: its text is in no encoding that can be read</source>
        <translation>无法导入%1：无法识别文件的文字编码</translation>
    </message>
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
    <message>
        <source>Cannot import %1: only .txt files can be imported</source>
        <translation>无法导入%1：只能导入 .txt 文件</translation>
    </message>
    <message>
        <source>Cannot import %1: the file has no name</source>
        <translation>无法导入%1：文件没有名称</translation>
    </message>
    <message>
        <source>Cannot import %1: the file is empty</source>
        <translation>无法导入%1：文件是空的</translation>
    </message>
    <message>
        <source>Cannot import %1: the file cannot be read</source>
        <translation>无法导入%1：文件无法读取</translation>
    </message>
    <message>
        <source>Cannot import %1: no chapter heading was found</source>
        <translation>无法导入%1：没有找到章节标题</translation>
    </message>
    <message>
        <source>First Volume</source>
        <translation>第1卷</translation>
    </message>
    <message>
        <source>Cannot import %1: the book could not be written</source>
        <translation>无法导入%1：作品无法写入</translation>
    </message>
    <message>
        <source>book export success</source>
        <translation>作品导出成功</translation>
    </message>
    <message>
        <source>first chapter</source>
        <translation>第1章</translation>
    </message>
</context>
</TS>
