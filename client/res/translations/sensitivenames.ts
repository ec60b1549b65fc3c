<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_SensitiveWords</name>
    <message>
        <source>SensitiveWords</source>
        <translation>敏感词检测</translation>
    </message>
    <message>
        <source>常规词库</source>
        <translation>常规词库</translation>
    </message>
    <message>
        <source>自定义词库</source>
        <translation>自定义词库</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>* 编辑自定义敏感词，多个敏感词请用“、”分隔</source>
        <translation>* 编辑自定义敏感词，多个敏感词请用“、”分隔</translation>
    </message>
    <message>
        <source>检测</source>
        <translation>检测</translation>
    </message>
    <message>
        <source>本次检测，未发现敏感词！</source>
        <translation>本次检测，未发现敏感词！</translation>
    </message>
    <message>
        <source>不修改敏感词，仅文字内容高亮显示</source>
        <translation>不修改敏感词，仅文字内容高亮显示</translation>
    </message>
    <message>
        <source>替换为汉语拼音全拼，如“仙侠”替换为“xianxia”</source>
        <translation>替换为汉语拼音全拼，如“仙侠”替换为“xianxia”</translation>
    </message>
    <message>
        <source>将敏感词替换为“*”，如“仙侠”替换为“**”</source>
        <translation>将敏感词替换为“*”，如“仙侠”替换为“**”</translation>
    </message>
    <message>
        <source>将敏感词中间加“-”显示“仙-侠”</source>
        <translation>将敏感词中间加“-”显示“仙-侠”</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>In this test, a total of %1 sensitive word was found!</source>
        <translation>本次检测，共发现%1个敏感词！</translation>
    </message>
    <message>
        <source>No sensitive words were found in this test!</source>
        <translation>本次检测，未发现敏感词！</translation>
    </message>
</context>
</TS>
