# bash completion for velmor-cli

_velmor_cli() {
    local cur prev words cword
    _init_completion -s || return

    local commands="list preview rename undo history stamp attrib"
    local listing="--recursive --filter --show-hidden --no-folders --bytes --seconds --sort"
    local rules="--rule --layout --word --start --digits --increment --insert --delete-word
        --from --to --ext --date-format --date-at-end --keep-ext-case --commands"
    local codes="1 11 12 13 14 15 16 21 22 23 24 25 31 41 42 43 44 45 51 52 71 81 82 83 84 85 86
        91 92 sequence prefix suffix upper-first upper lower insert delete-first delete-last
        delete-at delete-to-word delete-from-word replace change-ext delete-ext add-ext upper-ext
        lower-ext capitalise date full-width half-width hiragana katakana ascii-letters
        ascii-digits"

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --rule)
            COMPREPLY=($(compgen -W "$codes" -- "$cur"))
            return
            ;;
        --layout)
            COMPREPLY=($(compgen -W "0 1 2 3 4 5 6 7 8" -- "$cur"))
            return
            ;;
        --sort)
            COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 -1 -2 -3 -4 -5 -6 -7" -- "$cur"))
            return
            ;;
        --readonly | --hidden | --archive | --system)
            COMPREPLY=($(compgen -W "on off" -- "$cur"))
            return
            ;;
        --list)
            _filedir
            return
            ;;
        --filter | --word | --start | --digits | --increment | --insert | --delete-word | \
            --from | --to | --ext | --date-format | --commands | --time | --step)
            return
            ;;
    esac

    local options
    case ${words[1]} in
        list) options="$listing --json --null" ;;
        preview) options="$listing $rules --json --null" ;;
        rename) options="$listing $rules --list --dry-run --quiet --json --null" ;;
        undo) options="--yes --quiet --json" ;;
        history) options="--json --null" ;;
        stamp) options="$listing --time --step --json" ;;
        attrib) options="$listing --readonly --hidden --archive --system --json" ;;
        *) return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    elif [[ ${words[1]} != undo && ${words[1]} != history ]]; then
        _filedir -d
    fi
} &&
    complete -F _velmor_cli velmor-cli
