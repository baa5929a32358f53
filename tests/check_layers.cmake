# Each folder of src/ includes only its own headers and those of the folders below it, so the windows above
# can change without the ones below noticing. Folders not listed here (the executables) may include any.
# Run by CTest as: cmake -DSRC=<src folder> -P check_layers.cmake
set(layers platform core cases reports diagnosis mainwindow start)

set(faults "")
foreach(folder IN LISTS layers)
    list(FIND layers ${folder} level)
    file(GLOB_RECURSE files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" included "${line}")
            list(FIND layers ${included} includedLevel)
            if(includedLevel GREATER level)
                file(RELATIVE_PATH name "${SRC}" "${file}")
                string(APPEND faults "  ${name}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Headers included from a folder above (layers, lowest first: ${layers}):\n${faults}")
endif()
