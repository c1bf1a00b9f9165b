# One interface target carries the compile policy of every Reeldex target.
add_library(reeldex_policy INTERFACE)
target_compile_features(reeldex_policy INTERFACE cxx_std_20)
target_compile_options(reeldex_policy INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    $<$<BOOL:${REELDEX_WERROR}>:-Werror>)
target_compile_definitions(reeldex_policy INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    REELDEX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    REELDEX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    REELDEX_VERSION_REVISION=${PROJECT_VERSION_PATCH}
    REELDEX_SITE_URL="${REELDEX_SITE_URL}"
    REELDEX_APP_ID="${REELDEX_APP_ID}"
    REELDEX_IMDB_BASE="${REELDEX_IMDB_BASE}")
if(REELDEX_SANITIZE)
    target_compile_options(reeldex_policy INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(reeldex_policy INTERFACE -fsanitize=address,undefined)
endif()
