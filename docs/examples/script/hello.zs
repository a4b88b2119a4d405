#!/usr/local/bin/zefa-host
' hello.zs: a CGI program written as a zefa-host script.  The first line
' names the installed zefa-host; each line after it calls one member of the
' control (docs/members.md lists them).  The web server runs the script as a
' program; what the control writes is the response.
Init
mimeHTML
StartHTML
StartHead
DoTitle "hello from a script"
EndHead
StartBody
DoTag "H1", "Hello from zefa-host"
HTMLOut = "This page was written by"
DoItalic "one member call a line."
EndBody
EndHtml
