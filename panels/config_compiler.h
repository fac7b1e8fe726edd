// The compiler of the readable panel configuration source into the bytes of Kormanex.cfg,
// written through the same record definitions that LoadConfig reads. Used by the build tool
// make_panel_config and by the tests.
//
// The source is a list of lines; "#" starts a comment line; words are separated by blanks;
// texts are quoted ("..." with \", \\ and \xHH). Lines, in this order of kinds:
//   config id N [start SET-INDEX]
//   font NAME face "TYPEFACE" [width N] [height N] [weight N] [pitch A B] [precision N]
//        [italic] [underline] [strike]
//   unittype NAME id N display "TEXT"
//     unit NAME key N display "TEXT" codes C1 [C2 ... C5]
//   format NAME id N type UNIT-TYPE-ID
//     entry key UNIT-KEY precision N template "TEMPLATE"
//   item ID button|toggle|value|combo [look N] [help N] [group N] [state N] [on|off]
//        [width N] [height N] [proc NAME] [shortcut "KEYS"] [key "INI-KEY"] [flags N]
//   set NAME [word N] [reserve N] [look B0 ... B15] [style INDEX VALUE]
//     panel NAME id N [menu "TEXT"] [title "TEXT"] [width N] [height N] [place N] [first N]
//           [dock N] [hidden] [flow] [shape N] [lookbyte INDEX VALUE]
//       row [docks N]
//         button ITEM-ID|- [anchor CODE] [ref CODE] [w RULE] [h RULE] [state N] [gap] [keep]
//                [sub PANEL-OR-FRAME-NAME]
//     frame NAME id N [menu "TEXT"] [title "TEXT"] [width N] [height N] [place N] [dock N]
//       holds PANEL-ID ...
//     attach CODE CODE
// An attachment CODE is "none" or KIND:INDEX:ANCHOR with KIND item, panel, client or frame;
// a panel or frame may be named instead of indexed. A width or height RULE is a number or a
// CODE. An item with "proc NAME" is named NAME and calls the item-procedure slot of that name.
#pragma once

#include <stddef.h>

#include "panels/panel_config.h"

// Compiles the source; false with "line N: what" in error (errorSize bytes) on a fault of the
// source. The bytes are appended to out.
bool CompileConfigText(const char* text, size_t size, ConfigWriter* out, char* error,
                       int errorSize);
