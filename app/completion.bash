# Bash completion for daskview, SB and daskview-shot: their options, and
# files, folders and packs for their arguments. It is installed once for
# each program's name, where bash-completion loads a command's completion
# the first time it is needed, and also works sourced on its own: it
# needs nothing of bash-completion.

# Files and folders beginning with $1, as bash quotes and marks them.
_daskview_paths() {
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  COMPREPLY=($(compgen -f -- "$1"))
}

# The words from $1 on that begin with $2.
_daskview_words() {
  local IFS=$' \t\n'
  COMPREPLY=($(compgen -W "$1" -- "$2"))
}

# Sets the caller's _daskview_argument to the number of arguments (not
# options) before the word being completed, and _daskview_after_dashes to
# whether `--` stands before it; an option in $1 takes the next word as
# its value.
_daskview_position() {
  local takes_value=$1 i word
  _daskview_argument=0
  _daskview_after_dashes=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((_daskview_after_dashes)); then
      ((++_daskview_argument))
    elif [[ $word == -- ]]; then
      _daskview_after_dashes=1
    elif [[ -n $takes_value && " $takes_value " == *" $word "* ]]; then
      ((++i))
    elif [[ $word != -* ]]; then
      ((++_daskview_argument))
    fi
  done
}

# The options while they may stand, else files for the first argument;
# fails for a word past it, which the caller completes.
_daskview_options_or_file() {
  local cur=$1 options=$2
  if ((!_daskview_after_dashes)) && [[ $cur == -* ]]; then
    _daskview_words "$options" "$cur"
  elif ((_daskview_argument == 0)); then
    _daskview_paths "$cur"
  else
    return 1
  fi
}

_daskview() {
  local cur=${COMP_WORDS[COMP_CWORD]} _daskview_argument _daskview_after_dashes
  _daskview_position ""
  _daskview_options_or_file "$cur" "--window --aspect --show --help --version --"
  return 0
}

# SB FILE [MODE [SPEED]]: a file or pack, then READ or SHOW; the speed,
# 0 to 99, is left to the user.
_daskview_sb() {
  local cur=${COMP_WORDS[COMP_CWORD]} _daskview_argument _daskview_after_dashes
  _daskview_position ""
  if ! _daskview_options_or_file "$cur" "--window --aspect --help --version --" && ((_daskview_argument == 1)); then
    _daskview_words "READ SHOW" "${cur^^}"
  fi
  return 0
}

# daskview-shot INPUT OUTPUT.png, --text PACK|FOLDER OUTDIR, --index
# OUTDIR, --screen header|help|note OUTPUT.png, and --utf8 [--colors FORM]
# INPUT [OUTPUT] or --html INPUT [OUTPUT.html].
_daskview_shot() {
  local cur=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
  local word screen=0 _daskview_argument _daskview_after_dashes
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    [[ $word == --screen ]] && screen=1
  done
  _daskview_position "-j --colors --font --thumbs"
  if [[ $previous == -j ]] && ((!_daskview_after_dashes)); then
    COMPREPLY=()
  elif [[ $previous == --colors ]] && ((!_daskview_after_dashes)); then
    _daskview_words "16 256 truecolor none" "$cur"
  elif [[ $previous == --font ]] && ((!_daskview_after_dashes)); then
    # The short names; a record's names, blanks and all, are typed quoted.
    _daskview_words "list 80x25 80x50 cp437 cp737 cp775 cp850 cp852 cp855 cp857 cp860 cp861 cp862 cp863 cp865 cp866 cp869 topaz topaz+ topaz500 topaz500+ microknight microknight+ mosoul pot-noodle terminus spleen" "$cur"
  elif [[ $previous == --thumbs ]] && ((!_daskview_after_dashes)); then
    _daskview_words "top xga" "$cur"
  elif ((!_daskview_after_dashes)) && [[ $cur == -* ]]; then
    _daskview_words "--text --nine --font --aspect -j --thumbs --redo --index --screen --utf8 --colors --html --help --version --" "$cur"
  elif ((screen && _daskview_argument == 0)); then
    _daskview_words "header help note" "$cur"
  elif ((_daskview_argument < 2)); then
    _daskview_paths "$cur"
  fi
}

complete -F _daskview daskview
complete -F _daskview_sb SB
complete -F _daskview_shot daskview-shot
