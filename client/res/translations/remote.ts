<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>COrvaneHttp</name>
    <message>
        <source>json format error</source>
        <translation>json格式错误</translation>
    </message>
</context>
</TS>
