/* The yardstick of the whole-process measurement: the same job as
 * engine_request.cpp in plain C with no library, the way a small CGI program
 * is often written: read CONTENT_LENGTH bytes, cut them at '&', decode each
 * field in place into an array, then look one name up by a linear scan.
 * Built as static_request with -static, and as dlopen_request, which first
 * loads a trivial module needing only libc (ZEFA_MODULE_PATH), as a host
 * that loads its control at run time must. */
#ifdef ZEFA_MODULE_PATH
#include <dlfcn.h>
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct field {
    char* name;
    char* value;
};

static int hex(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static void decode(char* s) {
    char* o = s;
    for (; *s; ++s) {
        if (*s == '+') {
            *o++ = ' ';
        } else if (*s == '%' && hex(s[1]) >= 0 && hex(s[2]) >= 0) {
            *o++ = (char)(hex(s[1]) * 16 + hex(s[2]));
            s += 2;
        } else {
            *o++ = *s;
        }
    }
    *o = 0;
}

int main(int argc, char** argv) {
#ifdef ZEFA_MODULE_PATH
    if (!dlopen(ZEFA_MODULE_PATH, RTLD_LAZY | RTLD_LOCAL)) return 1;
#endif
    const char* wanted = argc > 1 ? argv[1] : "f1";
    const char* cl = getenv("CONTENT_LENGTH");
    long length = cl ? atol(cl) : 0;
    if (length < 0) length = 0;
    char* body = malloc((size_t)length + 1);
    if (!body) return 1;
    size_t got = fread(body, 1, (size_t)length, stdin);
    body[got] = 0;
    size_t count = 0, room = 64;
    struct field* fields = malloc(room * sizeof *fields);
    for (char* token = strtok(body, "&"); token; token = strtok(NULL, "&")) {
        if (count == room) {
            room *= 2;
            fields = realloc(fields, room * sizeof *fields);
            if (!fields) return 1;
        }
        char* eq = strchr(token, '=');
        if (eq) *eq++ = 0;
        decode(token);
        if (eq) decode(eq);
        fields[count].name = token;
        fields[count].value = eq;
        ++count;
    }
    const char* found = "";
    for (size_t i = 0; i < count; ++i) {
        if (strcmp(fields[i].name, wanted) == 0) {
            found = fields[i].value ? fields[i].value : "";
            break;
        }
    }
    printf("HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\n<P>%s</P>\n", found);
    free(fields);
    free(body);
    return 0;
}
