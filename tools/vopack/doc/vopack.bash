# bash completion for vopack                                 -*- shell-script -*-
#
# Commands, each command's options and the values of those that take one,
# pack files (*.pak, or any file when no pack matches) where a command
# wants a pack, files where it wants files, and the member names of the
# pack on the command line where it wants members. The commands, their
# options and their arguments are read from the tool's own help (cached per
# program), so the completion always offers what the tool in hand takes;
# member names come from `vopack list --json PACK`.
# Needs only bash: the bash-completion package, if loaded, is not used.

# The help texts of the program last asked, by command ("" is the top level).
declare -gA _vopack_help_cache=()
declare -g _vopack_help_program=""

# Prints the help of COMMAND (empty: the top-level help) of PROGRAM.
_vopack_help() {
    local program=$1 command=$2
    if [[ $program != "$_vopack_help_program" ]]; then
        _vopack_help_cache=()
        _vopack_help_program=$program
    fi
    local key="+$command"
    if [[ ! -v _vopack_help_cache[$key] ]]; then
        local text
        if [[ -n $command ]]; then
            text=$("$program" "$command" --help 2>/dev/null </dev/null)
        else
            text=$("$program" --help 2>/dev/null </dev/null)
        fi
        _vopack_help_cache[$key]=${text//$'\r'/}
    fi
    printf '%s\n' "${_vopack_help_cache[$key]}"
}

# The commands, one a line: the first words of the lines of the help's
# "commands:" list (or its "  vopack COMMAND ARGUMENTS" lines).
_vopack_commands() {
    local line listing=""
    local prefixed='^[[:space:]]+[^[:space:]]*vopack(\.exe)?[[:space:]]+([a-z][a-z-]*)([[:space:]]|$)'
    while IFS= read -r line; do
        if [[ $line =~ $prefixed ]]; then
            printf '%s\n' "${BASH_REMATCH[2]}"
        elif [[ $line =~ ^[Cc]ommands: ]]; then
            listing=1
        elif [[ -z $line ]]; then
            listing=""
        elif [[ -n $listing && $line =~ ^[[:space:]]+([a-z][a-z-]*)([[:space:]]|$) ]]; then
            printf '%s\n' "${BASH_REMATCH[1]}"
        fi
    done < <(_vopack_help "$1" "")
}

# The synopsis of COMMAND (the words after its name), from its help's usage
# line ("usage: vopack copy FROM_PACK MEMBER TO_PACK [NEW_NAME]").
_vopack_synopsis() {
    local line re="^([Uu]sage:[[:space:]]*)?[^[:space:]]*vopack(\\.exe)?[[:space:]]+$2[[:space:]]+(.*)\$"
    while IFS= read -r line; do
        if [[ $line =~ $re && ${BASH_REMATCH[3]} != "[OPTIONS]"* ]]; then
            printf '%s\n' "${BASH_REMATCH[3]%%  *}"
            return
        fi
    done < <(_vopack_help "$1" "$2")
}

# The options of COMMAND (empty: those before a command), one a line as
# "NAME" or "NAME VALUE" for one that takes a value, from lines such as
# "  -C,--directory DIR   extract into DIR".
_vopack_options() {
    local line column word value
    local -a words names
    while IFS= read -r line; do
        [[ $line =~ ^[[:space:]]+- ]] || continue
        line=${line#"${line%%[![:space:]]*}"}
        column=${line%%  *}
        names=()
        value=""
        read -ra words <<<"${column//,/ }"
        for word in "${words[@]}"; do
            if [[ $word == -* ]]; then
                names+=("${word%%[=[]*}")
            elif [[ $word =~ ^[A-Z] ]]; then
                value=" VALUE"
            fi
        done
        for word in "${names[@]}"; do printf '%s%s\n' "$word" "$value"; done
    done < <(_vopack_help "$1" "$2")
    # Before a command: the options every command takes.
    [[ -n $2 ]] || printf '%s\n' -q --quiet -v --verbose -h --help --version
}

# The member names of PACK, one a line (deleted entries and entries an
# earlier one of the same name hides are never named).
_vopack_members() {
    local line name re='"name":"(([^"\\]|\\.)*)"'
    while IFS= read -r line; do
        [[ $line == *'"deleted":false'* && $line != *'"hidden":true'* && $line =~ $re ]] || continue
        name=${BASH_REMATCH[1]}
        name=${name//\\\"/\"}
        name=${name//\\\//\/}
        name=${name//\\\\/\\}
        printf '%s\n' "$name"
    done < <("$1" list -q --json -- "$2" 2>/dev/null </dev/null)
}

# WORD with a backslash before each character the shell would take as its
# own; other characters, Japanese ones among them, stay as they are, in any
# locale (printf %q writes $'\346...' outside UTF-8 locales).
_vopack_quote() {
    local word=$1 c
    for c in '\' ' ' $'\t' "'" '"' '`' '$' '&' '(' ')' '[' ']' '{' '}' '|' ';' '<' '>' '*' '?' '!' '#' '~'; do
        word=${word//"$c"/"\\$c"}
    done
    printf '%s' "$word"
}

# Adds the words of stdin that start with CUR to COMPREPLY, each quoted as
# the shell needs it.
_vopack_reply_words() {
    local cur=$1 word
    while IFS= read -r word; do
        [[ -n $word && $word == "$cur"* ]] || continue
        COMPREPLY+=("$(_vopack_quote "$word")")
    done
}

_vopack_reply_files() {
    compopt -o filenames 2>/dev/null
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -- "$1")
}

# Packs: *.pak (any case) and folders; any file when none matches.
_vopack_reply_packs() {
    compopt -o filenames 2>/dev/null
    local -a found
    mapfile -t found < <(compgen -f -X '!*.[pP][aA][kK]' -- "$1"; compgen -d -- "$1")
    if ((${#found[@]})); then
        COMPREPLY+=("${found[@]}")
    else
        _vopack_reply_files "$1"
    fi
}

# The word typed so far, without the quoting the shell will take off.
_vopack_unquote() {
    local word=$1
    case $word in
    \'*) word=${word#\'} ;;
    \"*) word=${word#\"} ;;
    *) word=${word//\\/} ;;
    esac
    printf '%s' "$word"
}

_vopack() {
    COMPREPLY=()
    local program=${COMP_WORDS[0]}
    [[ $program == \~/* ]] && program=$HOME/${program#"~/"}
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]:-}
    local option_word=""

    # "--name=VALUE" reaches us as "--name" "=" "VALUE" (= breaks words).
    if [[ $cur == "=" ]]; then
        option_word=$prev
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        option_word=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    # Find the command and the positional arguments before the cursor.
    local command="" i word
    local -a positional=()
    local -A takes_value=()
    local line
    while IFS= read -r line; do
        [[ $line == *" VALUE" ]] && takes_value[${line% VALUE}]=1
    done < <(_vopack_options "$program" "")
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == "=" ]]; then
            ((i++))
            continue
        fi
        if [[ $word == -?* && ${COMP_WORDS[i + 1]:-} != "=" && -v takes_value[$word] ]]; then
            ((i++))
            continue
        fi
        [[ $word == -?* ]] && continue
        if [[ -z $command ]]; then
            command=$word
            takes_value=()
            while IFS= read -r line; do
                [[ $line == *" VALUE" ]] && takes_value[${line% VALUE}]=1
            done < <(_vopack_options "$program" "$command")
        else
            positional+=("$(_vopack_unquote "$word")")
        fi
    done

    # The value of an option.
    [[ -z $option_word && -v takes_value[$prev] ]] && option_word=$prev
    if [[ -n $option_word && ($cur == "" || $cur != -*) ]]; then
        case $option_word in
        --crc-mode) _vopack_reply_words "$cur" < <(printf '%s\n' none pack each) ;;
        --names) _vopack_reply_words "$cur" < <(printf '%s\n' strict skip short) ;;
        -C | --directory)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
        -T | --files-from) _vopack_reply_files "$cur" ;;
        esac
        return 0
    fi

    if [[ $cur == -* ]]; then
        _vopack_reply_words "$cur" < <(_vopack_options "$program" "$command" | while read -r word _; do
            printf '%s\n' "$word"
        done)
        return 0
    fi

    if [[ -z $command ]]; then
        _vopack_reply_words "$cur" < <(_vopack_commands "$program")
        return 0
    fi

    # "help COMMAND" names a command.
    if [[ $command == help ]]; then
        ((${#positional[@]} == 0)) && _vopack_reply_words "$cur" < <(_vopack_commands "$program")
        return 0
    fi

    # What the argument under the cursor is, from the command's synopsis:
    # "copy FROM_PACK MEMBER TO_PACK [NEW_NAME]"; a last "..." repeats.
    # Options in it ("[-C DIR]") and their values are no arguments.
    local -a roles=() words
    local after_option=0
    read -ra words <<<"$(_vopack_synopsis "$program" "$command")"
    for word in "${words[@]}"; do
        if ((after_option)); then
            after_option=0
            continue
        fi
        # "[-C DIR]": the option's value follows inside its brackets.
        [[ ($word == -* || $word == "["-*) && $word != *"]" ]] && after_option=1
        word=${word//[\[\]]/}
        [[ $word =~ ^[A-Z_]+(\|[A-Z_]+)*(\.\.\.)?$ ]] && roles+=("$word")
    done
    local index=${#positional[@]} role=""
    if ((index < ${#roles[@]})); then
        role=${roles[index]}
    elif ((${#roles[@]})) && [[ ${roles[-1]} == *... ]]; then
        role=${roles[-1]}
    fi
    role=${role%...}
    role=${role%%|*}

    local pack="" r
    for ((i = 0; i < ${#roles[@]} && i < index; i++)); do
        r=${roles[i]%...}
        if [[ $r == PACK || $r == FROM_PACK ]]; then
            pack=${positional[i]}
            break
        fi
    done

    [[ $pack == \~/* ]] && pack=$HOME/${pack#"~/"}
    case $role in
    PACK | FROM_PACK | TO_PACK) _vopack_reply_packs "$cur" ;;
    MEMBER | OLD)
        [[ -n $pack && $pack != - ]] && _vopack_reply_words "$(_vopack_unquote "$cur")" < <(_vopack_members "$program" "$pack")
        ;;
    FILE | INPUT | OUTPUT | LIST | DIR) _vopack_reply_files "$cur" ;;
    esac
    return 0
}

complete -F _vopack vopack vopack.exe
