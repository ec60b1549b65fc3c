<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_UserInfo</name>
    <message>
        <source>UserInfo</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>User modified successfully</source>
        <translation>用户信息修改成功</translation>
    </message>
    <message>
        <source>The head image could not be uploaded; confirm again to retry</source>
        <translation>头像上传失败，请再次确认以重试</translation>
    </message>
</context>
</TS>
