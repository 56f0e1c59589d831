# The web interface: built with Vite into the build folder (the host embeds that output), and
# its test suites registered with CTest so that one `ctest` runs everything.
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(WEB_DIST ${CMAKE_BINARY_DIR}/web-dist)
find_program(NPX npx REQUIRED)

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  ${WEB_DIR}/*.ts ${WEB_DIR}/*.tsx ${WEB_DIR}/*.css ${WEB_DIR}/*.html ${WEB_DIR}/*.svg ${WEB_DIR}/*.json)
list(FILTER WEB_SOURCES EXCLUDE REGEX "/node_modules/|/dist/|\\.test\\.tsx?$")

add_custom_command(
  OUTPUT ${WEB_DIST}/index.html
  COMMAND ${NPX} vite build --logLevel warn --outDir ${WEB_DIST} --emptyOutDir
  WORKING_DIRECTORY ${WEB_DIR}
  DEPENDS ${WEB_SOURCES}
  COMMENT "Building the web interface")
add_custom_target(web_bundle DEPENDS ${WEB_DIST}/index.html)

add_test(NAME web.typecheck COMMAND ${NPX} tsc --noEmit -p . WORKING_DIRECTORY ${WEB_DIR})
# The pure layers once more, without the page's types.
add_test(NAME web.typecheck-pure COMMAND ${NPX} tsc --noEmit -p tsconfig.pure.json WORKING_DIRECTORY ${WEB_DIR})
add_test(NAME web.lint COMMAND ${NPX} eslint . --max-warnings 0 WORKING_DIRECTORY ${WEB_DIR})
# These suites run beside the end-to-end suites and the real FFmpeg on a shared machine: a test gets
# one more try before it counts as failed, so a fault that shows every time still fails the run.
add_test(NAME web.unit COMMAND ${NPX} vitest run --project unit --retry=1 --passWithNoTests --silent=passed-only --reporter=dot WORKING_DIRECTORY ${WEB_DIR})
add_test(NAME web.browser COMMAND ${NPX} vitest run --project browser --retry=1 --silent=passed-only --reporter=dot WORKING_DIRECTORY ${WEB_DIR})
set_tests_properties(web.typecheck web.typecheck-pure web.lint web.unit web.browser PROPERTIES TIMEOUT 900)
