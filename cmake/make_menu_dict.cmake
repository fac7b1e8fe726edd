# Writes the sample menu ini file Kormanex.mnu: the head (HEAD), then section [fixed] with
# every menu text of the frame menu in the resource script (RC) as a key with an empty value.
# Run with cmake -DHEAD=... -DRC=... -DOUT=... -P make_menu_dict.cmake
file(READ ${HEAD} text)
file(STRINGS ${RC} lines REGEX "^[ \t]*(MENUITEM|POPUP) \"")
set(keys)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[ \t]*(MENUITEM|POPUP) \"([^\"]*)\".*$" "\\2" key "${line}")
  if(NOT key MATCHES "^\\(")  # placeholders such as "(unit types)" are replaced at start-up
    list(APPEND keys "${key}")
  endif()
endforeach()
list(REMOVE_DUPLICATES keys)
string(APPEND text "\n[fixed]\n; the frame menu's texts, as the resource holds them\n")
foreach(key IN LISTS keys)
  string(APPEND text "${key}=\n")
endforeach()
file(WRITE ${OUT} "${text}")
