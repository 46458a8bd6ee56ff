# Runs `npm ci` on the committed package files and copies the player's files into the
# bundle folder. Any failure leaves no bundle (the player then has no Flash) and a warning,
# never a failed build. The stamp is written either way, so npm runs again only when the
# lock file changes.
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${SOURCE_DIR}/package.json ${SOURCE_DIR}/package-lock.json DESTINATION ${WORK_DIR})
find_program(NPM npm)
set(ok FALSE)
if(NPM)
  execute_process(
    COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund --fetch-retries=1 --fetch-timeout=30000
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out
    TIMEOUT 300)
  set(package ${WORK_DIR}/node_modules/@ruffle-rs/ruffle)
  if(result EQUAL 0 AND EXISTS ${package}/ruffle.js)
    set(ok TRUE)
  else()
    message(WARNING "npm ci failed (${result}): the player is built without Flash.\n${out}")
  endif()
else()
  message(WARNING "npm not found: the player is built without Flash.")
endif()

# The bundle: the loader, its chunks and engines, and the licences.
file(GLOB old ${BUNDLE_DIR}/*.js ${BUNDLE_DIR}/*.wasm ${BUNDLE_DIR}/LICENSE_*)
if(old)
  file(REMOVE ${old})
endif()
if(ok)
  file(GLOB files ${package}/*.js ${package}/*.wasm ${package}/LICENSE_*)
  file(MAKE_DIRECTORY ${BUNDLE_DIR})
  file(COPY ${files} DESTINATION ${BUNDLE_DIR})
endif()
file(TOUCH ${STAMP})
