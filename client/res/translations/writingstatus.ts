<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Widget_Creation_Bottom</name>
    <message>
        <source>Input Speed: %1w/h</source>
        <translation>输入速度：%1字/时</translation>
    </message>
    <message>
        <source>Calculating:%1s</source>
        <translation>计算速度中：%1秒</translation>
    </message>
    <message>
        <source>Writing: %1</source>
        <translation>输入：%1</translation>
    </message>
    <message>
        <source>Free: %1</source>
        <translation>偷闲：%1</translation>
    </message>
    <message>
        <source>%1y</source>
        <translation>%1元</translation>
    </message>
    <message>
        <source>Words: </source>
        <translation>字数: </translation>
    </message>
    <message>
        <source>Pay:</source>
        <translation>稿费:</translation>
    </message>
    <message>
        <source>Speed: %1w/h</source>
        <translation>速度：%1字/时</translation>
    </message>
    <message>
        <source>Measuring: %1s</source>
        <translation>测速：%1秒</translation>
    </message>
    <message>
        <source>%1w/h</source>
        <translation>%1字/时</translation>
    </message>
    <message>
        <source>%1s</source>
        <translation>%1秒</translation>
    </message>
</context>
<context>
    <name>Widget_Creation_Content</name>
    <message>
        <source>speed:%1hour</source>
        <translation>速度:%1字/小时</translation>
    </message>
    <message>
        <source>speed:%1sec</source>
        <translation>计算速度中:%1秒</translation>
    </message>
    <message>
        <source>Chapter Number: %1</source>
        <translation>本章字数：%1</translation>
    </message>
    <message>
        <source>lock:%1/%2word</source>
        <translation>锁定:%1/%2字</translation>
    </message>
    <message>
        <source>lock:%1/%2sec</source>
        <translation>锁定:%1/%2秒</translation>
    </message>
</context>
</TS>
