# Installs the component "desktop" of the build in BUILD_DIR under PREFIX and checks that
# the files arrive and agree: the menu entry opens project files of the MIME type that
# *.krv files have, with the icons the two name. Run by the test desktop.InstallRules.
file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component desktop
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install of the component desktop failed")
endif()

function(expect_file path)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

function(expect_text path text)
  file(READ ${PREFIX}/${path} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${path} lacks: ${text}")
  endif()
endfunction()

expect_file(share/applications/korvel.desktop)
expect_file(share/mime/packages/korvel.xml)
expect_file(share/icons/hicolor/scalable/apps/korvel.svg)
expect_file(share/icons/hicolor/scalable/mimetypes/application-x-korvel-project.svg)

expect_text(share/applications/korvel.desktop "Exec=korvel %f")
expect_text(share/applications/korvel.desktop "MimeType=application/x-korvel-project;")
expect_text(share/applications/korvel.desktop "Icon=korvel\n")
expect_text(share/mime/packages/korvel.xml "type=\"application/x-korvel-project\"")
expect_text(share/mime/packages/korvel.xml "<glob pattern=\"*.krv\"/>")
expect_text(share/mime/packages/korvel.xml "<icon name=\"application-x-korvel-project\"/>")

# Where the freedesktop.org tools are installed, they must accept the files.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/korvel.desktop
    RESULT_VARIABLE invalid)
  if(invalid)
    message(FATAL_ERROR "desktop-file-validate refuses korvel.desktop")
  endif()
endif()
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime
    RESULT_VARIABLE invalid OUTPUT_QUIET ERROR_VARIABLE errors)
  if(invalid OR errors MATCHES "rror")
    message(FATAL_ERROR "update-mime-database refuses korvel.xml: ${errors}")
  endif()
  expect_file(share/mime/application/x-korvel-project.xml)
  expect_text(share/mime/globs2 ":application/x-korvel-project:*.krv")
endif()
