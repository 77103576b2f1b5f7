# Writes OUT: a C++ source defining NAME as the list of (file name, text) of every .sql file in DIR,
# in file-name order, so the program needs no file at run time.
file(GLOB files ${DIR}/*.sql)
list(SORT files)
set(body "")
foreach(f ${files})
  get_filename_component(base ${f} NAME)
  file(READ ${f} text)
  string(APPEND body "    {QStringLiteral(\"${base}\"), QString::fromUtf8(R\"__SQL__(${text})__SQL__\")},\n")
endforeach()
# The folder is named by its last part only, so that the file is the same in every checkout.
get_filename_component(folder ${DIR} NAME)
file(WRITE ${OUT}.tmp "// Generated from the .sql files of ${folder}/; do not edit.\n#include <QList>\n#include <QPair>\n#include <QString>\n\nnamespace schema {\nQList<QPair<QString, QString>> ${NAME}()\n{\n  return {\n${body}  };\n}\n}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
