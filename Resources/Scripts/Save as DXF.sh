#!/bin/sh
# Opens a drawing in Draftwerk, tells its window's name and saves a DXF copy beside it:
#   sh "Save as DXF.sh" /path/to/Drawing.cadx
# Run from the Scripts menu, DRAFTWERK_BUS_NAME names the program that started it.
set -eu
drawing=$1
bus=${DRAFTWERK_BUS_NAME:-org.draftwerk.Draftwerk}

send() {
    gdbus call --session --dest "$bus" --object-path /org/draftwerk/Draftwerk \
        --method org.draftwerk.Scripting.Send "$@"
}
check() {
    case $1 in "(0,"*) ;; *) echo "Draftwerk answered $1" >&2; exit 1 ;; esac
}

# The drawing opened last is the last window.
window="('obj ', <{'want': <('type', <'cwin'>)>, 'from': <('null', <''>)>,
         'form': <('enum', <'indx'>)>, 'seld': <-1>}>)"
name="('obj ', <{'want': <('type', <'prop'>)>, 'from': <$window>,
       'form': <('enum', <'prop'>)>, 'seld': <('type', <'pnam'>)>}>)"

check "$(send aevt odoc "{'----': <['$drawing']>}")"
reply=$(send core getd "{'----': <$name>}")
check "$reply"
echo "Saving $reply as DXF"
check "$(send core save "{'----': <$window>, 'kfil': <'${drawing%.*}.dxf'>, 'fltp': <'DXF'>, 'svCp': <true>}")"
