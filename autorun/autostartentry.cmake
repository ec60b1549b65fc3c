# Writes the desktop autostart entry "quillory-autorun.desktop" into
# PROGRAM_DIR, starting the auto-run program there. Included by the build
# for the client's folder; also runs alone:
#   cmake -DPROGRAM_DIR=FOLDER -P autostartentry.cmake

# The Exec key's argument quoted as desktop entries ask: within double quotes
# a backslash, double quote, backquote or dollar sign is escaped with a
# backslash, and the value's own escaping doubles every backslash again; a
# percent sign is doubled.
set(exec_path "${PROGRAM_DIR}/QuilloryAutoRun")
string(REPLACE "\\" "\\\\\\\\" exec_path "${exec_path}")
string(REPLACE "\"" "\\\\\"" exec_path "${exec_path}")
string(REPLACE "`" "\\\\`" exec_path "${exec_path}")
string(REPLACE "$" "\\\\$" exec_path "${exec_path}")
string(REPLACE "%" "%%" exec_path "${exec_path}")
file(WRITE ${PROGRAM_DIR}/quillory-autorun.desktop
"[Desktop Entry]
Type=Application
Name=Quillory Writing
Comment=Starts Quillory Writing at log-on when automatic start is on
Exec=\"${exec_path}\"
Terminal=false
NoDisplay=true
")
