Begin Form Form1
   Caption = "Form1"
   Begin ZefaLib.Zefa Zefa1
      OutputFile = ""
      WebStandardTextColor = "3300ff"
      WebBoldTextColor = "ff0000"
      WebItalicTextColor = "ffffff"
      WebUnderlinedTextColor = "66ffff"
      WebStandardLinkColor = "0xcc0000"
      WebActiveLinkColor = "0xcc0000"
      WebVisitedLinkColor = "0xcc0000"
      WebBackgroundColor = "ff6699"
      WebBackgroundImage = ""
      WebBackgroundSound = ""
      WebBackgroundSoundLoop = -1
      WebBodyLeftMargin = -1
      WebBodyRightMargin = -1
      UseWebStyleProperties = True
   End
End
