<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Dialog_Unlock</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>coded lock</source>
        <translation>密码锁</translation>
    </message>
    <message>
        <source>羽笺写作</source>
        <translation>羽笺写作</translation>
    </message>
    <message>
        <source>请输入密码锁</source>
        <translation>请输入密码锁</translation>
    </message>
    <message>
        <source>忘记密码锁</source>
        <translation>忘记密码锁</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Forget Password</source>
        <translation>忘记密码锁</translation>
    </message>
    <message>
        <source>log out of your account, reset the password.</source>
        <translation>请退出账号，重新登录后重设密码锁。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
</context>
</TS>
